/* What the DOS fills benchmark's two programs share: the cases, the
   polygons, the timer and the page's checksum. FILLS.COM (fills_kit.c)
   draws them through the kit, FLOOR.COM (fills_floor.c) through its own
   plain code on video memory, with no kit. Both run in mode 19, a byte a
   pixel at A000h, and print a line a case: its name, the microseconds one
   fill took (the mean of as many as fit in about a tenth of a second) and
   the page's checksum after it. */
#ifndef BENCH_DOS_FILLS_CASES_H
#define BENCH_DOS_FILLS_CASES_H

#include <stdint.h>
#include <stdio.h>

#define PAGE_W 320
#define PAGE_H 200
#define MAX_POINTS 1000

static inline uint8_t far_peek(uint16_t seg, uint16_t off) {
  uint8_t v;
  __asm__ volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                   : "=q"(v)
                   : "r"(seg), "r"((uint32_t)off)
                   : "memory");
  return v;
}

static inline uint32_t far_peek32(uint16_t seg, uint16_t off) {
  uint32_t v;
  __asm__ volatile("movw %w1, %%fs\n\tmovl %%fs:(%2), %0"
                   : "=r"(v)
                   : "r"(seg), "r"((uint32_t)off)
                   : "memory");
  return v;
}

static inline void port_out(uint16_t port, uint8_t v) {
  __asm__ volatile("outb %b0, %w1" : : "a"(v), "d"(port));
}

static inline uint8_t port_in(uint16_t port) {
  uint8_t v;
  __asm__ volatile("inb %w1, %b0" : "=a"(v) : "d"(port));
  return v;
}

/* The timer's channel 0 counting down by one from 65536 at each of the
   BIOS's ticks (mode 2, the same rate as the BIOS's mode 3, which counts
   by two), so that the tick count and the counter give the time in
   counts of 1/1193182 s. */
static void timer_start(void) {
  port_out(0x43, 0x34);
  port_out(0x40, 0);
  port_out(0x40, 0);
}

static void timer_end(void) {
  port_out(0x43, 0x36);
  port_out(0x40, 0);
  port_out(0x40, 0);
}

static uint32_t timer_now(void) {
  for (;;) {
    const uint32_t ticks = far_peek32(0x40, 0x6C);
    port_out(0x43, 0x00);
    const uint8_t lo = port_in(0x40), hi = port_in(0x40);
    if (far_peek32(0x40, 0x6C) == ticks) return ticks * 65536u + (65536u - (hi << 8 | lo));
  }
}

/* A star of n points (inner radius 0.3 of the outer) or a convex polygon
   of n vertices about the page's centre: points round a circle stepped by
   the rotation x -= e y, y += e x in 16.16 fixed point, which keeps them
   on a closed curve. */
static int make_polygon(int *xy, int n, int star) {
  const int32_t e = (int32_t)(411775 / n); /* 2 pi / n, in 16.16 */
  int64_t x = 1 << 16, y = 0;
  const int r = PAGE_H / 2 - 10;
  int i;
  for (i = 0; i < n; ++i) {
    const int k = star && (i & 1) ? r * 3 / 10 : r;
    xy[2 * i] = PAGE_W / 2 + (int)((x * k) >> 16);
    xy[2 * i + 1] = PAGE_H / 2 + (int)((y * k) >> 16);
    x -= (e * y) >> 16;
    y += (e * x) >> 16;
  }
  return n;
}

/* The maze of walls in colour 5 one pixel thick every other row, each with
   a gap at alternate ends and gaps every 4 pixels, and teeth off every
   wall between them: one winding passage. wall(x0, x1, y) draws a run. */
static int maze_open(int x, int y) {
  return x == ((y / 2) % 2 ? 0 : PAGE_W - 1) || (x >= 2 && x < PAGE_W - 2 && (x - 2) % 4 == 0);
}

static void make_maze(void (*wall)(int, int, int)) {
  int x, y;
  for (y = 1; y < PAGE_H; y += 2)
    for (x = 0; x < PAGE_W;) {
      int end = x;
      if (maze_open(x, y)) {
        ++x;
        continue;
      }
      while (end + 1 < PAGE_W && !maze_open(end + 1, y)) ++end;
      wall(x, end, y);
      x = end + 1;
    }
  for (y = 2; y < PAGE_H; y += 4)
    for (x = 1; x < PAGE_W - 1; x += 4) wall(x, x, y);
}

/* The page's pixels, each weighed by its place. */
static uint32_t page_checksum(void) {
  uint32_t sum = 0;
  uint16_t i = 0;
  do {
    sum = sum * 31 + far_peek(0xA000, i);
  } while (++i < PAGE_W * PAGE_H);
  return sum;
}

/* The end points of a fan of lines from the page's centre to every fifth
   pixel of its border. */
#define FAN_LINES (2 * (PAGE_W + PAGE_H) / 5)
static void fan_end(int i, int *x, int *y) {
  const int p = 5 * i;
  if (p < PAGE_W) *x = p, *y = 0;
  else if (p < PAGE_W + PAGE_H) *x = PAGE_W - 1, *y = p - PAGE_W;
  else if (p < 2 * PAGE_W + PAGE_H) *x = 2 * PAGE_W + PAGE_H - 1 - p, *y = PAGE_H - 1;
  else *x = 0, *y = 2 * (PAGE_W + PAGE_H) - 1 - p;
}

enum { POLYFILL, FLOOD, FLOOD_MAZE, LINES };

struct Case {
  const char *name;
  int kind, points, star;
};

static const struct Case cases[] = {
    {"star-100", POLYFILL, 100, 1},   {"convex-100", POLYFILL, 100, 0},
    {"star-1000", POLYFILL, 1000, 1}, {"convex-1000", POLYFILL, 1000, 0},
    {"flood", FLOOD, 0, 0},           {"flood-maze", FLOOD_MAZE, 0, 0},
    {"lines", LINES, 0, 0},
};
#define CASES (int)(sizeof cases / sizeof cases[0])

/* Runs every case: prepare(c) sets the page up, once() does the case's job
   once (flood fills alternate colours 1 and 0, so each finds the page as
   the last left it), and the line printed says how long one took. */
static void run_cases(void (*prepare)(const struct Case *),
                      void (*once)(const struct Case *, int)) {
  int c;
  timer_start();
  for (c = 0; c < CASES; ++c) {
    uint32_t spent = 0, n = 0;
    prepare(&cases[c]);
    while (spent < 119318 || (n & 1)) {
      const uint32_t t0 = timer_now();
      once(&cases[c], (int)n);
      spent += timer_now() - t0;
      ++n;
    }
    printf("%s %lu %lu\r\n", cases[c].name,
           (unsigned long)((uint64_t)spent * 1000000 / 1193182 / n),
           (unsigned long)page_checksum());
  }
  timer_end();
}

#endif
