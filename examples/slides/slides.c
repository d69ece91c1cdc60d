/* slides: a slide viewer over the kit's image files.
 *
 * It shows the pictures SLIDE1 to SLIDE9 of the current folder one after
 * another, each as a PCX file (SLIDE1.PCX) or, where there is none and the
 * build reads them, a GIF or PNG file of the same name; the first that is
 * missing ends the round and the next slide is the first again. Each slide
 * stays five seconds of the BIOS clock, or until a key or a click: Right,
 * Space, Enter, PgDn and the left button go on, Left, Backspace, PgUp and
 * the right button go back, Home goes to the first, Esc ends it. A strip
 * at the bottom names the slide, or says why it cannot be shown.
 *
 * It takes 320 by 200 in 256 colours (mode 19), where each slide brings its
 * own palette into the DAC, and in 16 colours (mode 13) on an adapter
 * without it, where each slide's colours are the nearest of the 16. Without
 * either mode, or without a first slide, it says so and ends with status 1.
 * Arguments are ignored. */
#include <stdio.h>

#include "fg.h"

#define LAST_SLIDE 9
#define TICKS_A_SLIDE 91 /* five seconds at 18.2 ticks a second */
#define STRIP_Y 186      /* the caption strip's top row */
#define ESC 27

static int mode, flags, mouse;

static int length(const char *text) {
  int n = 0;
  while (text[n]) n++;
  return n;
}

/* Puts `text` at the end of `to`, which holds `size` bytes. */
static void append(char *to, int size, const char *text) {
  int n = length(to);
  while (*text && n < size - 1) to[n++] = *text++;
  to[n] = 0;
}

/* SLIDEn, and .EXT when ext is not null; n is 1 to 9. */
static void slide_name(char *name, int size, int n, const char *ext) {
  char digit[2];
  digit[0] = (char)('0' + n);
  digit[1] = 0;
  name[0] = 0;
  append(name, size, "SLIDE");
  append(name, size, digit);
  if (ext) {
    append(name, size, ".");
    append(name, size, ext);
  }
}

static const char *why(int status) {
  switch (status) {
    case FG_IMAGE_NOFILE: return "NO SUCH FILE";
    case FG_IMAGE_NOTIMAGE: return "NOT A PICTURE";
    case FG_IMAGE_COLOURS: return "COLOURS NOT READ";
    case FG_IMAGE_SIZE: return "BAD SIZE";
    case FG_IMAGE_TRUNCATED: return "CUT SHORT";
    default: return "NOT READ";
  }
}

/* Shows slide n over a cleared screen: its answer, FG_IMAGE_NOFILE when
 * no file of any kind the build reads has its name. */
static int show(int n) {
  static const char *const kinds[] = {"PCX", "GIF", "PNG"};
  static int (*const shows[])(const char *, int) = {fg_showpcx, fg_showgif, fg_showpng};
  char name[16], caption[40];
  int k, status = FG_IMAGE_NOFILE;
  if (mouse) fg_mousevis(0);
  fg_setcolor(0);
  fg_rect(0, fg_getmaxx(), 0, fg_getmaxy());
  fg_move(0, 0);
  for (k = 0; k < 3; k++) {
    slide_name(name, sizeof name, n, kinds[k]);
    status = shows[k](name, flags);
    if (status != FG_IMAGE_NOFILE && status != FG_IMAGE_NOTINBUILD) break;
  }
  if (status == FG_IMAGE_NOTINBUILD) status = FG_IMAGE_NOFILE;
  /* The caption strip, drawn over whatever the picture left there. */
  fg_setcolor(0);
  fg_rect(0, fg_getmaxx(), STRIP_Y, fg_getmaxy());
  if (status == FG_IMAGE_OK) {
    caption[0] = 0;
    append(caption, sizeof caption, name);
  } else {
    slide_name(caption, sizeof caption, n, 0);
    append(caption, sizeof caption, ": ");
    append(caption, sizeof caption, why(status));
  }
  /* White in either mode's palette, or in the slide's own: the brightest
   * entry of the default palettes is 15. */
  fg_setcolor(15);
  fg_move(4, fg_getmaxy() - 3);
  fg_print(caption, length(caption));
  if (mouse) fg_mousevis(1);
  return status;
}

/* Waits for the slide's time to pass or for a key or click: +1 for the
 * next slide, -1 for the one before, 0 for the first, ESC to end. */
static int wait_for_step(void) {
  int t;
  for (t = 0; t < TICKS_A_SLIDE; t++) {
    unsigned char key, aux;
    int16_t count, x, y;
    fg_intkey(&key, &aux);
    if (key == ESC) return ESC;
    if (key == ' ' || key == 13 || aux == 77 || aux == 81) return 1;
    if (key == 8 || aux == 75 || aux == 73) return -1;
    if (aux == 71) return 0;
    if (mouse) {
      fg_mousedown(0, &count, &x, &y);
      if (count > 0) return 1;
      fg_mousedown(1, &count, &x, &y);
      if (count > 0) return -1;
    }
    fg_waitfor(1);
  }
  return 1;
}

int main(void) {
  int n = 1, step;
  if (fg_testmode(19, 1)) {
    mode = 19;
    flags = FG_IMAGE_PALETTE;
  } else if (fg_testmode(13, 1)) {
    mode = 13;
    flags = 0;
  } else {
    printf("slides needs a 320 by 200 graphics mode (19 or 13), which this adapter lacks\n");
    return 1;
  }
  fg_setmode(mode);
  mouse = fg_mouseini() > 0;
  if (show(1) == FG_IMAGE_NOFILE) {
    fg_setmode(3);
    fg_reset();
    printf("slides: no SLIDE1.PCX in this folder\n");
    return 1;
  }
  for (;;) {
    step = wait_for_step();
    if (step == ESC) break;
    /* A short tone between slides: two ticks of 1320 Hz on the speaker. */
    fg_sound(1320, 2);
    n = step == 0 ? 1 : n + step;
    if (n < 1) n = 1;
    if (n > LAST_SLIDE || (show(n) == FG_IMAGE_NOFILE && step > 0)) {
      n = 1;
      show(n);
    }
  }
  fg_setmode(3);
  fg_reset();
  return 0;
}
