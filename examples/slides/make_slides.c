/* make_slides: draws the slide viewer's sample slides with the kit and
 * saves each as a PCX file in the current folder: SLIDE1.PCX to SLIDE4.PCX,
 * 320 by 180 pixels. The files beside it in the source tree were made by
 * it, headless:
 *
 *     KIT_VIDEO=headless build/examples/make_slides
 *
 * Slides 1, 2 and 4 are 256-colour pictures of mode 19, slide 1 with a DAC
 * ramp of its own that the viewer loads with it; slide 3 is a 16-colour
 * picture of mode 13, in four planes. Without mode 19 it says so and ends
 * with status 1. */
#include <stdio.h>

#include "fg.h"

#define W 320
#define H 180

static int failed;

static void save(const char *name) {
  int status = fg_savepcx(name, 0, W - 1, 0, H - 1);
  if (status != FG_IMAGE_OK) {
    fprintf(stderr, "make_slides: %s could not be written (status %d)\n", name, status);
    failed = 1;
  }
}

static void text_at(int x, int y, int colour, const char *text) {
  int n = 0;
  while (text[n]) n++;
  fg_setcolor(colour);
  fg_move(x, y);
  fg_print(text, n);
}

/* A title on a sky of 64 blues of its own (DAC entries 64 to 127), a sun
 * and hills. */
static void title(void) {
  int i;
  fg_setmode(19);
  for (i = 0; i < 64; i++) fg_setrgb(64 + i, i / 4, i / 2, 20 + i * 2 / 3);
  for (i = 0; i < H; i++) {
    fg_setcolor(64 + i * 63 / (H - 1));
    fg_rect(0, W - 1, i, i);
  }
  fg_setcolor(44);
  fg_circlef(250, 50, 24);
  fg_setcolor(2);
  fg_ellipsef(80, 190, 140, 50);
  fg_setcolor(48);
  fg_ellipsef(260, 200, 120, 45);
  text_at(112, 60, 15, "SLIDES");
  text_at(64, 80, 15, "PICTURES FROM PCX FILES");
  text_at(40, 100, 14, "RIGHT OR SPACE: NEXT  LEFT: BACK");
  save("SLIDE1.PCX");
}

/* Shapes in the default palette's colours. */
static void shapes(void) {
  static const int star[] = {160, 20,  180, 80,  240, 80,  190, 115, 210, 170,
                             160, 135, 110, 170, 130, 115, 80,  80,  140, 80};
  int i;
  fg_setmode(19);
  fg_setcolor(1);
  fg_rect(0, W - 1, 0, H - 1);
  for (i = 0; i < 12; i++) {
    fg_setcolor(32 + i * 2);
    fg_circlef(30 + (i % 3) * 20, 30 + (i / 3) * 40, 14);
  }
  fg_setcolor(14);
  fg_polyfill(star, 10);
  fg_setcolor(4);
  fg_polygon(star, 10);
  for (i = 0; i < 8; i++) {
    fg_setcolor(40 + i * 3);
    fg_box(240 + i * 4, 310 - i * 4, 20 + i * 4, 160 - i * 4);
  }
  text_at(112, 176, 15, "SHAPES");
  save("SLIDE2.PCX");
}

/* A picture of the 16-colour mode: the EGA's colours in a checked floor
 * under a pattern of lines. */
static void sixteen(void) {
  int x, y;
  fg_setmode(13);
  for (y = 0; y < 4; y++)
    for (x = 0; x < 8; x++) {
      fg_setcolor((x + y * 8) % 16);
      fg_rect(x * 40, x * 40 + 39, 100 + y * 20, 119 + y * 20);
    }
  fg_setcolor(11);
  for (x = 0; x < W; x += 16) fg_line(160, 0, x, 99);
  text_at(88, 20, 15, "SIXTEEN COLOURS");
  text_at(88, 30, 14, "IN FOUR PLANES");
  save("SLIDE3.PCX");
}

/* Every colour of the default palette, in a band a colour. */
static void colours(void) {
  int i;
  fg_setmode(19);
  for (i = 0; i < 256; i++) {
    fg_setcolor(i);
    fg_rect((i % 32) * 10, (i % 32) * 10 + 9, 20 + (i / 32) * 20, 39 + (i / 32) * 20);
  }
  text_at(64, 12, 15, "THE 256 DEFAULT COLOURS");
  save("SLIDE4.PCX");
}

int main(void) {
  if (!fg_testmode(19, 1)) {
    fprintf(stderr, "make_slides: the adapter has no mode 19\n");
    return 1;
  }
  title();
  shapes();
  sixteen();
  colours();
  fg_setmode(3);
  return failed;
}
