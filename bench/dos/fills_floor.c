/* FLOOR.COM: the DOS fills benchmark's cases (fills_cases.h) as a DOS
   programmer writes them with no kit, over mode 19's video memory: an
   edge-table scan fill, a span flood fill and an incremental line, by the
   kit's rules, so that the pages come out the same. */
#include <string.h>

#include "fills_cases.h"

/* Hands the shared case runner two callbacks: one clears the page and builds the polygon or maze,
   the other does the timed job once. Pixels are addressed by a 16-bit offset from A000h, y * 320 +
   x. The polygon lasts through a case's repeats, while the scan fill and the flood fill take turns
   in one scratch block that carries nothing from call to call. */
#define VIDEO 0xA000

static void poke(uint16_t off, uint8_t v) {
  __asm__ volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                   :
                   : "r"((uint16_t)VIDEO), "r"((uint32_t)off), "q"(v)
                   : "memory");
}

static void fill(uint16_t off, uint8_t v, uint16_t size) {
  uint32_t di = off, cx = size;
  /* rep stosb stores through ES, so ES is saved and put back, and it changes DI and CX, hence the
     in-out operands. */
  __asm__ volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosb\n\tpopw %%es"
                   : "+D"(di), "+c"(cx)
                   : "a"((uint32_t)v), "r"((uint16_t)VIDEO)
                   : "memory");
}

static uint8_t peek(uint16_t off) { return far_peek(VIDEO, off); }

static void set_mode(uint8_t mode) {
  /* The widening cast leaves AH 0, the BIOS's set-mode function, with the mode in AL. */
  __asm__ volatile("int $0x10" : : "a"((uint32_t)mode) : "memory", "cc");
}

/* An edge: the row below its last, its crossing x + r / d of the row (d its height),
   moved on by q + s / d a row, and the key 2 x + (r != 0). */
typedef struct {
  int16_t ymax, key, x, q, r, s, d;
} Edge;

/* The working memory, shared by the cases in turn. */
static union {
  struct {
    Edge table[MAX_POINTS], active[MAX_POINTS], merged[MAX_POINTS];
  } poly;
  struct Span {
    /* A stretch l..r of row y still to search; dy is the step from the row that queued it, 0 for
       the seed. */
    int16_t y, l, r, dy;
  } spans[4096];
} mem;
static int polygon[2 * MAX_POINTS];

static void line(int x0, int y0, int x1, int y1, uint8_t c) {
  const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, along_x = dx >= dy;
  const int major = along_x ? dx : dy, minor2 = 2 * (along_x ? dy : dx);
  uint16_t at = (uint16_t)(y0 * PAGE_W + x0);
  const int16_t step_m = (int16_t)(along_x ? sx : sy * PAGE_W);
  const int16_t step_n = (int16_t)(along_x ? sy * PAGE_W : sx);
  /* Starting at half of 2 * major moves the minor axis once the exact line is half a pixel off:
     with dx 4 and dy 2, err goes from 4 to 8, so the second pixel is already a row on. */
  int i, err = major;
  for (i = 0; i <= major; ++i) {
    poke(at, c);
    at = (uint16_t)(at + step_m);
    err += minor2;
    if (err >= 2 * major) {
      err -= 2 * major;
      at = (uint16_t)(at + step_n);
    }
  }
}

static void polyfill(const int *xy, int n, uint8_t c) {
  Edge *table = mem.poly.table, *active = mem.poly.active, *merged = mem.poly.merged;
  static int16_t heads[PAGE_H], next[MAX_POINTS];
  int nactive = 0, i, j, y, top = PAGE_H, bottom = -1;
  /* The edges listed by their first row. */
  for (y = 0; y < PAGE_H; ++y) heads[y] = -1;
  for (i = 0; i < n; ++i) {
    int x0 = xy[2 * i], y0 = xy[2 * i + 1];
    int x1 = xy[2 * ((i + 1) % n)], y1 = xy[2 * ((i + 1) % n) + 1];
    Edge *e = &table[i];
    if (y0 == y1) continue;
    if (y0 > y1) {
      int t = x0;
      x0 = x1;
      x1 = t;
      t = y0;
      y0 = y1;
      y1 = t;
    }
    /* ymax is exclusive, so a vertex where one edge ends and the next begins counts once, and a
       row's crossings pair up. */
    e->ymax = (int16_t)y1;
    e->d = (int16_t)(y1 - y0);
    e->q = (int16_t)((x1 - x0) / e->d);
    e->s = (int16_t)((x1 - x0) % e->d);
    /* Division truncates towards zero; this makes it a floor, keeping r in 0..d - 1. From (10, 0)
       to (7, 2), q -1 and s -1 become -2 and 1, so row 1 crosses at 8 + 1/2. */
    if (e->s < 0) e->s = (int16_t)(e->s + e->d), --e->q;
    e->x = (int16_t)x0;
    e->r = 0;
    e->key = (int16_t)(2 * x0);
    next[i] = heads[y0];
    heads[y0] = (int16_t)i;
    if (y0 < top) top = y0;
    if (y1 > bottom) bottom = y1;
  }
  for (y = top; y < bottom; ++y) {
    int k, kept = 0, added = 0;
    for (k = 0; k < nactive; ++k)
      if (active[k].ymax > y) active[kept++] = active[k];
    /* Insertion sort by crossing: the order changes little from row to row. */
    for (k = 1; k < kept; ++k) {
      Edge t = active[k];
      for (j = k; j > 0 && active[j - 1].key > t.key; --j) active[j] = active[j - 1];
      active[j] = t;
    }
    /* The row's new edges, sorted, merged in. */
    for (i = heads[y]; i >= 0; i = next[i]) {
      Edge t = table[i];
      /* The new edges are sorted in the unused tail of merged. The merge writes at a + b, which
         never passes kept + b, so it overwrites no edge still to be read. */
      Edge *fresh = merged + kept;
      for (j = added; j > 0 && fresh[j - 1].key > t.key; --j) fresh[j] = fresh[j - 1];
      fresh[j] = t;
      ++added;
    }
    nactive = kept + added;
    if (added) {
      Edge *fresh = merged + kept, *t;
      int a = 0, b = 0, out;
      for (out = 0; out < nactive; ++out) {
        if (b == added || (a < kept && active[a].key <= fresh[b].key)) merged[out] = active[a++];
        else merged[out] = fresh[b++];
      }
      t = active, active = merged, merged = t;
    }
    for (k = 0; k + 1 < nactive; k += 2) {
      /* A left crossing rounds up and a right one down: key 17 (8.5) starts a run at 9 or ends one
         at 8. */
      int a = (active[k].key + 1) >> 1, b = active[k + 1].key >> 1;
      if (a < 0) a = 0;
      if (b >= PAGE_W) b = PAGE_W - 1;
      if (a <= b) fill((uint16_t)(y * PAGE_W + a), c, (uint16_t)(b - a + 1));
    }
    for (k = 0; k < nactive; ++k) {
      Edge *e = &active[k];
      e->x = (int16_t)(e->x + e->q);
      e->r = (int16_t)(e->r + e->s);
      if (e->r >= e->d) e->r = (int16_t)(e->r - e->d), ++e->x;
      e->key = (int16_t)(2 * e->x + (e->r != 0));
    }
  }
  /* The outline adds what the scan leaves out, such as horizontal edges and the bottom row. */
  for (i = 0; i < n; ++i)
    line(xy[2 * i], xy[2 * i + 1], xy[2 * ((i + 1) % n)], xy[2 * ((i + 1) % n) + 1], c);
}

static void flood(int x, int y, uint8_t c) {
  const uint8_t old = peek((uint16_t)(y * PAGE_W + x));
  struct Span *stack = mem.spans;
  int depth = 0;
  /* Finished pixels are known only by no longer being old, so the two colours must differ. */
  if (old == c) return;
#define PUSH(Y, L, R, DY)                                               \
  do {                                                                  \
    if ((Y) >= 0 && (Y) < PAGE_H && depth < 4096) {                     \
      stack[depth].y = (int16_t)(Y), stack[depth].l = (int16_t)(L);     \
      stack[depth].r = (int16_t)(R), stack[depth++].dy = (int16_t)(DY); \
    }                                                                   \
  } while (0)
  PUSH(y, x, x, 0);
  while (depth > 0) {
    const struct Span s = stack[--depth];
    const uint16_t row = (uint16_t)(s.y * PAGE_W);
    int px;
    for (px = s.l; px <= s.r; ++px) {
      int a = px, b = px;
      if (peek((uint16_t)(row + px)) != old) continue;
      /* Only the stretch's first pixel can belong to a run reaching further left; later ones
         follow a pixel already found not to match. */
      if (px == s.l)
        while (a > 0 && peek((uint16_t)(row + a - 1)) == old) --a;
      while (b < PAGE_W - 1 && peek((uint16_t)(row + b + 1)) == old) ++b;
      fill((uint16_t)(row + a), c, (uint16_t)(b - a + 1));
      if (s.dy == 0) {
        PUSH(s.y - 1, a, b, -1);
        PUSH(s.y + 1, a, b, 1);
      } else {
        PUSH(s.y + s.dy, a, b, s.dy);
        /* A run wider than its parent may open onto the row it came from: for stretch 10..20 and
           run 6..24, 6..9 and 21..24 are searched back there. */
        if (a < s.l) PUSH(s.y - s.dy, a, s.l - 1, -s.dy);
        if (b > s.r) PUSH(s.y - s.dy, s.r + 1, b, -s.dy);
      }
      px = b + 1;
    }
  }
#undef PUSH
}

static void wall(int x0, int x1, int y) {
  fill((uint16_t)(y * PAGE_W + x0), 5, (uint16_t)(x1 - x0 + 1));
}

static void prepare(const struct Case *c) {
  fill(0, 0, PAGE_W * PAGE_H);
  if (c->kind == POLYFILL) make_polygon(polygon, c->points, c->star);
  if (c->kind == FLOOD_MAZE) make_maze(wall);
}

static void once(const struct Case *c, int n) {
  int i, x, y;
  switch (c->kind) {
    case POLYFILL: polyfill(polygon, c->points, 1); break;
    case FLOOD:
    /* The colour must change each time, or the second flood would return at once. */
    case FLOOD_MAZE: flood(0, 0, (uint8_t)(n & 1 ? 0 : 1)); break;
    case LINES:
      for (i = 0; i < FAN_LINES; ++i) {
        fan_end(i, &x, &y);
        line(PAGE_W / 2, PAGE_H / 2, x, y, (uint8_t)(1 + (n & 1)));
      }
      break;
  }
}

int main(void) {
  set_mode(0x13);
  run_cases(prepare, once);
  set_mode(0x03);
  return 0;
}
