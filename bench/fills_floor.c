/* An edge-table scan fill and a span flood fill as a C programmer writes
   them, over a page of a byte a pixel: the floors that the kit's fills are
   measured beside (fills_bench.cpp). Memory comes from malloc as needed. */
#include "fills_floor.h"

#include <stdlib.h>
#include <string.h>

/* An edge of the table: its rows ymin..ymax - 1 and its crossing of the
   row, x + r / d with d its height, which moves by q + s / d a row. key is
   twice the crossing's whole part, plus one when a fraction is left: the
   crossings' order, and the pixels filled, both follow from it. */
typedef struct {
  int ymin, ymax, key, x, q, r, s, d;
} Edge;

/* By first row, then by crossing there. */
static int by_top(const void *a, const void *b) {
  const Edge *p = (const Edge *)a, *q = (const Edge *)b;
  if (p->ymin != q->ymin) return (p->ymin > q->ymin) - (p->ymin < q->ymin);
  return (p->key > q->key) - (p->key < q->key);
}

/* The line from (x0, y0) to (x1, y1), one pixel a step along the longer
   axis, the other coordinate the nearest to the exact line, halves rounded
   away from the start. */
static void line(unsigned char *page, int w, int h, int x0, int y0, int x1, int y1,
                 unsigned char c) {
  const int dx = abs(x1 - x0), dy = abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const int along_x = dx >= dy, major = along_x ? dx : dy, minor = along_x ? dy : dx;
  int i, err = major;
  for (i = 0; i <= major; ++i) {
    if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) page[y0 * w + x0] = c;
    err += 2 * minor;
    if (along_x) x0 += sx;
    else y0 += sy;
    if (err >= 2 * major) {
      err -= 2 * major;
      if (along_x) y0 += sy;
      else x0 += sx;
    }
  }
}

void floor_polyfill(unsigned char *page, int w, int h, const int *xy, int n, unsigned char c) {
  Edge *edges = (Edge *)malloc(sizeof(Edge) * (size_t)n);
  Edge *active = (Edge *)malloc(sizeof(Edge) * (size_t)n);
  Edge *merged = (Edge *)malloc(sizeof(Edge) * (size_t)n);
  int count = 0, next = 0, nactive = 0, i, y;
  for (i = 0; i < n; ++i) {
    int x0 = xy[2 * i], y0 = xy[2 * i + 1];
    int x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
    Edge *e = &edges[count];
    if (y0 == y1) continue;
    if (y0 > y1) {
      int t = x0;
      x0 = x1;
      x1 = t;
      t = y0;
      y0 = y1;
      y1 = t;
    }
    e->ymin = y0;
    e->ymax = y1;
    e->d = y1 - y0;
    e->q = (x1 - x0) / e->d;
    e->s = (x1 - x0) % e->d;
    if (e->s < 0) e->s += e->d, --e->q;
    e->x = x0;
    e->r = 0;
    e->key = 2 * x0;
    ++count;
  }
  qsort(edges, (size_t)count, sizeof(Edge), by_top);
  for (y = count ? edges[0].ymin : 0; (next < count || nactive > 0) && y < h; ++y) {
    int k, kept = 0;
    for (k = 0; k < nactive; ++k)
      if (active[k].ymax > y) active[kept++] = active[k];
    nactive = kept;
    /* Insertion sort by crossing: the order changes little from row to row. */
    for (k = 1; k < nactive; ++k) {
      Edge t = active[k];
      int j = k;
      for (; j > 0 && active[j - 1].key > t.key; --j) active[j] = active[j - 1];
      active[j] = t;
    }
    /* The row's new edges, in order of crossing already, merged in. */
    if (next < count && edges[next].ymin == y) {
      int a = 0, out = 0;
      Edge *t;
      while (a < nactive || (next < count && edges[next].ymin == y)) {
        if (a < nactive &&
            (next >= count || edges[next].ymin != y || active[a].key <= edges[next].key))
          merged[out++] = active[a++];
        else merged[out++] = edges[next++];
      }
      nactive = out;
      t = active, active = merged, merged = t;
    }
    /* The pixels whose centres lie from one crossing to the next. */
    if (y >= 0) {
      for (k = 0; k + 1 < nactive; k += 2) {
        int a = (active[k].key + 1) >> 1, b = active[k + 1].key >> 1;
        if (a < 0) a = 0;
        if (b >= w) b = w - 1;
        if (a <= b) memset(page + y * w + a, c, (size_t)(b - a + 1));
      }
    }
    for (k = 0; k < nactive; ++k) {
      Edge *e = &active[k];
      e->x += e->q;
      e->r += e->s;
      if (e->r >= e->d) e->r -= e->d, ++e->x;
      e->key = 2 * e->x + (e->r != 0);
    }
  }
  for (i = 0; i < n; ++i)
    line(page, w, h, xy[2 * i], xy[2 * i + 1], xy[2 * ((i + 1) % n)], xy[2 * ((i + 1) % n) + 1], c);
  free(edges);
  free(active);
  free(merged);
}

/* A row y to look along from l to r, beside a run of row y - dy. */
typedef struct {
  short y, l, r, dy;
} Span;

void floor_flood(unsigned char *page, int w, int h, int x, int y, unsigned char c) {
  const unsigned char old = page[y * w + x];
  size_t cap = 1024, depth = 0;
  Span *stack = (Span *)malloc(sizeof(Span) * cap);
  if (old == c) return;
#define PUSH(Y, L, R, DY)                                                          \
  do {                                                                             \
    if ((Y) >= 0 && (Y) < h) {                                                     \
      if (depth == cap) stack = (Span *)realloc(stack, sizeof(Span) * (cap *= 2)); \
      stack[depth].y = (short)(Y), stack[depth].l = (short)(L);                    \
      stack[depth].r = (short)(R), stack[depth++].dy = (short)(DY);                \
    }                                                                              \
  } while (0)
  PUSH(y, x, x, 0);
  while (depth > 0) {
    const Span s = stack[--depth];
    unsigned char *row = page + s.y * w;
    int px;
    for (px = s.l; px <= s.r; ++px) {
      int a = px, b = px;
      if (row[px] != old) continue;
      if (px == s.l)
        while (a > 0 && row[a - 1] == old) --a;
      while (b < w - 1 && row[b + 1] == old) ++b;
      memset(row + a, c, (size_t)(b - a + 1));
      if (s.dy == 0) {
        PUSH(s.y - 1, a, b, -1);
        PUSH(s.y + 1, a, b, 1);
      } else {
        PUSH(s.y + s.dy, a, b, s.dy);
        if (a < s.l) PUSH(s.y - s.dy, a, s.l - 1, -s.dy);
        if (b > s.r) PUSH(s.y - s.dy, s.r + 1, b, -s.dy);
      }
      px = b + 1;
    }
  }
#undef PUSH
  free(stack);
}
