/* The window's floor: the least program that does the window's two benchmarked
 * jobs with no kit, over the same presenting path. An SDL2 window of 960x720
 * shows a 320x200 picture of one byte a pixel, widened three times across and
 * spread over 720 rows by sharp scaling's rule (each mode row three output
 * rows, stretched linearly to 720, so about every second row blends two),
 * and only the output rows that changed go to the X server, in a
 * shared-memory image (MIT-SHM), flushed without waiting for an answer. The
 * program sleeps in ppoll on the display's connection and reads events only
 * when it has something to read.
 *
 *   bench_floor_window scroll   the ticker's bar: 384 changes of its 9 rows,
 *                               one every sixth of a BIOS tick (109 a second),
 *                               each presented when 1/70 s has passed since
 *                               the last present (else at the next change);
 *                               it prints "ready" on its first present and
 *                               starts 0.2 s later, and ends after the last
 *   bench_floor_window pointer  a still picture and an arrow that follows the
 *                               pointer: at most 70 presents a second, each
 *                               redrawing and sending only the arrow's old and
 *                               new rectangles; after a move it sleeps until
 *                               that present is due, the moves meanwhile read
 *                               then; prints "ready", ends on Escape
 *
 * Nothing is asserted; the bench samples its CPU as it samples the programs'. */
#define _GNU_SOURCE /* ppoll */
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

enum { MODE_W = 320, MODE_H = 200, OUT_W = 960, OUT_H = 720, ACROSS = 3 };
enum { POINTER_W = 11, POINTER_H = 16 };
static const int64_t kFrame = 1000000000 / 70;
/* A sixth of a BIOS tick, 65536 / 1193182 s. */
static const int64_t kPause = 65536LL * 1000000000 / 1193182 / 6;

static uint8_t page[MODE_H][MODE_W];
static uint32_t palette[256];
/* Output row y shows mode row tap_first[y], blended with the next by
 * tap_weight[y] / 256. */
static int tap_first[OUT_H], tap_weight[OUT_H];

static Display *dpy;
static Window win;
static GC gc;
static XImage *image;
static XShmSegmentInfo shm;

static int64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* Sharp's rows: 3 output rows a mode row (600), sampled linearly at 720
 * rows' middles. */
static void make_taps(void) {
  const int64_t n = OUT_H / MODE_H, stage = n * MODE_H, span = 2 * OUT_H;
  for (int i = 0; i < OUT_H; ++i) {
    const int64_t at = (2LL * i + 1) * stage - OUT_H;
    tap_first[i] = 0;
    tap_weight[i] = 0;
    if (at <= 0) continue;
    const int64_t j = at / span, frac = at % span;
    const int a = (int)(j / n), b = (int)((j + 1 < stage - 1 ? j + 1 : stage - 1) / n);
    int w = a == b ? 0 : (int)((frac * 256 + OUT_H) / span);
    tap_first[i] = a;
    if (w >= 256) {
      tap_first[i] = b;
      w = 0;
    }
    tap_weight[i] = w;
  }
}

static uint32_t mix(uint32_t a, uint32_t b, int w) {
  const uint32_t v = 256 - (uint32_t)w, u = (uint32_t)w;
  const uint32_t lo = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * u + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t hi = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * u + 0x800080u) &
                      0xFF00FF00u;
  return lo | hi;
}

/* Output rows y0..y1-1, columns of mode pixels x0..x1-1, from the page; the
 * arrow drawn over mode pixels where `arrow` is set. */
static void draw_rows(int y0, int y1, int x0, int x1) {
  for (int y = y0; y < y1; ++y) {
    uint32_t *out = (uint32_t *)(image->data + (size_t)y * image->bytes_per_line);
    const uint8_t *a = page[tap_first[y]];
    const int w = tap_weight[y];
    if (w == 0) {
      if (y > y0 && tap_first[y - 1] == tap_first[y] && tap_weight[y - 1] == 0) {
        memcpy(out + x0 * ACROSS, (uint8_t *)out - image->bytes_per_line + x0 * ACROSS * 4,
               (size_t)(x1 - x0) * ACROSS * 4);
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = palette[a[x]];
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = c;
      }
    } else {
      const uint8_t *b = page[tap_first[y] + 1];
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = a[x] == b[x] ? palette[a[x]] : mix(palette[a[x]], palette[b[x]], w);
        out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = c;
      }
    }
  }
}

/* The output rows that show mode rows m0..m1, alone or blended. */
static void rows_showing(int m0, int m1, int *y0, int *y1) {
  int lo = 0;
  while (lo < OUT_H && tap_first[lo] + (tap_weight[lo] != 0) < m0) ++lo;
  int hi = lo;
  while (hi < OUT_H && tap_first[hi] <= m1) ++hi;
  *y0 = lo;
  *y1 = hi;
}

static void send(int x, int y, int w, int h) {
  XShmPutImage(dpy, win, gc, image, x, y, x, y, (unsigned)w, (unsigned)h, False);
}

static int open_window(const char *title) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
  SDL_Window *w = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, OUT_W,
                                   OUT_H, SDL_WINDOW_SHOWN);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  dpy = info.info.x11.display;
  win = info.info.x11.window;
  XWindowAttributes a;
  XGetWindowAttributes(dpy, win, &a);
  image = XShmCreateImage(dpy, a.visual, (unsigned)a.depth, ZPixmap, NULL, &shm, OUT_W, OUT_H);
  if (!image || image->bits_per_pixel != 32) return 0;
  shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * OUT_H, IPC_CREAT | 0600);
  shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
  shm.readOnly = False;
  if (!XShmAttach(dpy, &shm)) return 0;
  XSync(dpy, False);
  shmctl(shm.shmid, IPC_RMID, NULL);
  gc = XCreateGC(dpy, win, 0, NULL);
  return 1;
}

/* Sleeps until `until` (CLOCK_MONOTONIC ns; forever when negative), or,
 * when `watch`, until the display has something to read, and hands what
 * came to SDL. Returns 0 when Escape was pressed. */
static int wait_until(int64_t until, int watch) {
  struct pollfd fd = {ConnectionNumber(dpy), watch ? POLLIN : 0, 0};
  if (!watch || !XPending(dpy)) {
    struct timespec ts, *t = NULL;
    if (until >= 0) {
      int64_t left = until - now_ns();
      if (left < 0) left = 0;
      ts.tv_sec = left / 1000000000;
      ts.tv_nsec = left % 1000000000;
      t = &ts;
    }
    if (ppoll(&fd, 1, t, NULL) <= 0 && watch) return 1;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) return 0;
  return 1;
}

static void ready(void) {
  XFlush(dpy);
  printf("ready\n");
  fflush(stdout);
}

/* The ticker: blue backdrop, a white bar with a black frame, red text moving
 * through its 9 rows one pixel a change. */
static void scroll(void) {
  memset(page, 1, sizeof page);
  for (int y = 14; y <= 25; ++y)
    for (int x = 23; x <= 296; ++x) page[y][x] = y == 14 || y == 25 || x == 23 || x == 296 ? 0 : 15;
  draw_rows(0, OUT_H, 0, MODE_W);
  send(0, 0, OUT_W, OUT_H);
  ready();
  /* A strip of text 9 rows tall: letters of 5 columns and a gap, 18 of them. */
  static uint8_t strip[9][640];
  memset(strip, 15, sizeof strip);
  for (int c = 0; c < 18; ++c)
    for (int y = 2; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if ((x + y + c) % 3) strip[y][272 + 6 * c + x] = 12;
  int64_t t = now_ns() + 200000000, shown = t - kFrame;
  int pending = 0, y0 = 0, y1 = 0;
  rows_showing(15, 23, &y0, &y1);
  for (int k = 0; k < 384; ++k) {
    while (now_ns() < t) wait_until(t, 1);
    for (int y = 0; y < 9; ++y) memcpy(&page[15 + y][24], &strip[y][k % 368], 272);
    pending = 1;
    const int64_t now = now_ns();
    if (pending && now - shown >= kFrame) {
      draw_rows(y0, y1, 0, MODE_W);
      send(0, y0, OUT_W, y1 - y0);
      XFlush(dpy);
      shown = now;
      pending = 0;
    }
    t += kPause;
  }
}

static const char *const kArrow[POINTER_H] = {
    "B          ", "BB         ", "BWB        ", "BWWB       ", "BWWWB      ", "BWWWWB     ",
    "BWWWWWB    ", "BWWWWWWB   ", "BWWWWWWWB  ", "BWWWWWWWWB ", "BWWWWWBBBBB", "BWWBWWB    ",
    "BWB BWWB   ", "BB   BWWB  ", "B    BWWB  ", "      BB   ",
};

/* The arrow's mode rectangle at (px, py) drawn into the image: the page's
 * pixels under it, then the arrow over them; returns its output rectangle. */
static void arrow_rect(int px, int py, int show, SDL_Rect *r) {
  static uint8_t saved[POINTER_H][POINTER_W];
  const int x0 = px < 0 ? 0 : px, x1 = px + POINTER_W > MODE_W ? MODE_W : px + POINTER_W;
  const int m0 = py < 0 ? 0 : py, m1 = py + POINTER_H > MODE_H ? MODE_H - 1 : py + POINTER_H - 1;
  if (show)
    for (int y = m0; y <= m1; ++y)
      for (int x = x0; x < x1; ++x) {
        saved[y - py][x - px] = page[y][x];
        const char c = kArrow[y - py][x - px];
        if (c != ' ') page[y][x] = c == 'W' ? 15 : 0;
      }
  int y0, y1;
  rows_showing(m0, m1, &y0, &y1);
  draw_rows(y0, y1, x0, x1);
  if (show)
    for (int y = m0; y <= m1; ++y)
      for (int x = x0; x < x1; ++x) page[y][x] = saved[y - py][x - px];
  r->x = x0 * ACROSS;
  r->y = y0;
  r->w = (x1 - x0) * ACROSS;
  r->h = y1 - y0;
}

/* hotspots' layout, roughly: a grey backdrop and four coloured regions. */
static void pointer(void) {
  memset(page, 7, sizeof page);
  for (int i = 0; i < 4; ++i)
    for (int y = 30 + (i / 2) * 80; y < 100 + (i / 2) * 80; ++y)
      memset(&page[y][30 + (i % 2) * 150], 9 + i, 110);
  draw_rows(0, OUT_H, 0, MODE_W);
  send(0, 0, OUT_W, OUT_H);
  ready();
  int px = -100, py = -100, shown_x = px, shown_y = py, go = 1;
  int64_t shown = now_ns() - kFrame;
  while (go) {
    const int moved = px != shown_x || py != shown_y;
    /* A move waits for its present without waking for the moves after it. */
    go = wait_until(moved ? shown + kFrame : -1, !moved);
    int mx, my;
    SDL_GetMouseState(&mx, &my);
    px = mx * MODE_W / OUT_W;
    py = my * MODE_H / OUT_H;
    const int64_t now = now_ns();
    if ((px != shown_x || py != shown_y) && now - shown >= kFrame) {
      SDL_Rect old, neu;
      arrow_rect(shown_x, shown_y, 0, &old);
      arrow_rect(px, py, 1, &neu);
      if (old.w > 0 && old.h > 0) send(old.x, old.y, old.w, old.h);
      if (neu.w > 0 && neu.h > 0) send(neu.x, neu.y, neu.w, neu.h);
      XFlush(dpy);
      shown_x = px;
      shown_y = py;
      shown = now;
    }
  }
}

int main(int argc, char **argv) {
  const int is_pointer = argc > 1 && strcmp(argv[1], "pointer") == 0;
  if (argc < 2 || (!is_pointer && strcmp(argv[1], "scroll") != 0)) {
    fprintf(stderr, "usage: bench_floor_window scroll|pointer\n");
    return 2;
  }
  static const uint8_t ega[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i)
    palette[i] = 0xFF000000u | (uint32_t)ega[i][0] << 16 | (uint32_t)ega[i][1] << 8 | ega[i][2];
  make_taps();
  if (!open_window(is_pointer ? "floor pointer" : "floor scroll")) {
    fprintf(stderr, "bench_floor_window: no X11 window with shared memory: %s\n", SDL_GetError());
    return 1;
  }
  if (is_pointer) pointer();
  else scroll();
  XShmDetach(dpy, &shm);
  XSync(dpy, False);
  SDL_Quit();
  return 0;
}
