/* The headless run's floor: the ticker's job done with no kit, by a C program
 * linked as the programs are. It draws the ticker's screen into a 320x200
 * page of one byte a pixel (the backdrop, the bar and its frame), draws the
 * text eight times on a hidden page, each copy a pixel further right in a band
 * of 9 rows of its own, and moves it through the bar as the ticker does: 384
 * copies of whole 8-pixel columns from the hidden page into the bar, one a
 * pause. After each step it keeps the frame as the headless run does: the
 * rows the step wrote are compared with the last frame's, and a step that
 * changed any is a frame, copied. The glyphs are a stand-in of the font's
 * size (5 rows, 6 pixels a character), so the same rows and columns change.
 *
 *   bench_floor_headless [-v]    -v prints the number of frames
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

enum { W = 320, H = 200 };

static uint8_t pages[2][H][W];
static uint8_t frame[H][W];
/* The rows written since the last frame: a frame compares only those. */
static int dirty_lo = 0, dirty_hi = H - 1;
static int frames;

static void wrote(int y0, int y1) {
  if (y0 < dirty_lo) dirty_lo = y0;
  if (y1 > dirty_hi) dirty_hi = y1;
}

static void present(void) {
  int changed = 0;
  for (int y = dirty_lo; y <= dirty_hi; ++y)
    if (memcmp(frame[y], pages[0][y], W) != 0) {
      memcpy(frame[y], pages[0][y], W);
      changed = 1;
    }
  dirty_lo = H;
  dirty_hi = -1;
  frames += changed;
}

static void rect(int page, int x0, int x1, int y0, int y1, uint8_t c) {
  for (int y = y0; y <= y1; ++y) memset(&pages[page][y][x0], c, (size_t)(x1 - x0 + 1));
  if (page == 0) wrote(y0, y1);
}

static void box(int x0, int x1, int y0, int y1, uint8_t c) {
  rect(0, x0, x1, y0, y0, c);
  rect(0, x0, x1, y1, y1, c);
  rect(0, x0, x0, y0, y1, c);
  rect(0, x1, x1, y0, y1, c);
}

/* Characters of 5 x 5 pixels, 6 apart, their baseline on row `base`. */
static void text(const char *s, int x, int base, uint8_t c) {
  for (int i = 0; s[i]; ++i) {
    if (s[i] == ' ') continue;
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 5; ++k)
        if ((r + k + s[i]) % 3 && x + 6 * i + k < W) pages[1][base - r][x + 6 * i + k] = c;
  }
}

/* Whole 8-pixel columns x0..x1, rows y0..y1 of page 1 to page 0, the lower
 * left corner at (nx, ny). */
static void transfer(int x0, int x1, int y0, int y1, int nx, int ny) {
  x0 &= ~7;
  x1 |= 7;
  nx &= ~7;
  int n = x1 - x0 + 1;
  if (nx + n > W) n = W - nx;
  const int top = ny - (y1 - y0);
  for (int y = 0; y <= y1 - y0; ++y) memcpy(&pages[0][top + y][nx], &pages[1][y0 + y][x0], n);
  wrote(top, ny);
}

int main(int argc, char **argv) {
  present(); /* the mode set's cleared page */
  rect(0, 0, 319, 0, 199, 1);
  rect(0, 24, 295, 15, 24, 15);
  box(23, 296, 14, 25, 0);
  present();
  const char *title = "The rain in Spain.";
  rect(1, 0, 319, 0, 80, 15);
  for (int s = 0; s < 8; s++) text(title, s, 80 - 10 * s, 12);
  for (int n = 288; n >= 24; n -= 8)
    for (int t = 2; t <= 72; t += 10) {
      transfer(0, 295 - n, t, t + 8, n, 23);
      present();
    }
  const int width = (((6 * (int)strlen(title) + 7) & ~7) + 8);
  for (int m = 8; m < width; m += 8)
    for (int t = 2; t <= 72; t += 10) {
      transfer(m, width, t, t + 8, 24, 23);
      present();
    }
  if (argc > 1 && strcmp(argv[1], "-v") == 0) printf("%d frames\n", frames);
  return 0;
}
