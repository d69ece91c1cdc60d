/* An edge-table scan fill and a span flood fill as a C programmer writes
   them, over a page of a byte a pixel: the floors that the kit's fills are
   measured beside (fills_bench.cpp). Memory comes from malloc as needed. */
#include "fills_floor.h"

#include <stdlib.h>
#include <string.h>

/* An edge of the table: its rows ymin..ymax - 1, its crossing of the row
   in 16.16 fixed point and the crossing's step from one row to the next. */
typedef struct {
  int ymin, ymax;
  long long x, dx;
} Edge;

/* By first row, then by crossing there. */
static int by_top(const void *a, const void *b) {
  const Edge *p = (const Edge *)a, *q = (const Edge *)b;
  if (p->ymin != q->ymin) return (p->ymin > q->ymin) - (p->ymin < q->ymin);
  return (p->x > q->x) - (p->x < q->x);
}

static void line(unsigned char *page, int w, int h, int x0, int y0, int x1, int y1,
                 unsigned char c) {
  int dx = abs(x1 - x0), dy = -abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h) page[y0 * w + x0] = c;
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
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
    if (y0 == y1) continue;
    if (y0 > y1) {
      int t = x0; x0 = x1; x1 = t;
      t = y0; y0 = y1; y1 = t;
    }
    edges[count].ymin = y0;
    edges[count].ymax = y1;
    edges[count].dx = ((long long)(x1 - x0) << 16) / (y1 - y0);
    edges[count].x = ((long long)x0 << 16) + 0x8000;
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
      for (; j > 0 && active[j - 1].x > t.x; --j) active[j] = active[j - 1];
      active[j] = t;
    }
    /* The row's new edges, in order of crossing already, merged in. */
    if (next < count && edges[next].ymin == y) {
      int a = 0, out = 0;
      Edge *t;
      while (a < nactive || (next < count && edges[next].ymin == y)) {
        if (a < nactive && (next >= count || edges[next].ymin != y || active[a].x <= edges[next].x))
          merged[out++] = active[a++];
        else
          merged[out++] = edges[next++];
      }
      nactive = out;
      t = active, active = merged, merged = t;
    }
    if (y >= 0) {
      for (k = 0; k + 1 < nactive; k += 2) {
        int a = (int)((active[k].x + 0xFFFF) >> 16), b = (int)(active[k + 1].x >> 16);
        if (a < 0) a = 0;
        if (b >= w) b = w - 1;
        if (a <= b) memset(page + y * w + a, c, (size_t)(b - a + 1));
      }
    }
    for (k = 0; k < nactive; ++k) active[k].x += active[k].dx;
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
#define PUSH(Y, L, R, DY)                                           \
  do {                                                              \
    if ((Y) >= 0 && (Y) < h) {                                      \
      if (depth == cap) stack = (Span *)realloc(stack, sizeof(Span) * (cap *= 2)); \
      stack[depth].y = (short)(Y), stack[depth].l = (short)(L);     \
      stack[depth].r = (short)(R), stack[depth++].dy = (short)(DY); \
    }                                                               \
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
