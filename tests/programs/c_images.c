/* A C program that saves a rectangle of the page as GIF, PNG and PCX
 * files and shows each one back elsewhere on the page, so that a run on
 * one system can be held against a run on another: in mode 19 (13 where
 * the adapter lacks it) it draws bands of colours, saves the rectangle
 * (10, 99, 10, 59) as SAVED.GIF, SAVED.PNG and SAVED.PCX, and shows them
 * in a row from (10, 120). Then it shows each file its arguments name at
 * (0, 0) over a cleared page, a tick apart, as a GIF file where the name
 * ends in GIF and as a PNG file otherwise, and ends. It prints each call's
 * answer on stdout, one line a call. */
#include <stdio.h>
#include <string.h>

#include "fg.h"

int main(int argc, char **argv) {
  static const char *const names[] = {"SAVED.GIF", "SAVED.PNG", "SAVED.PCX"};
  static int (*const saves[])(const char *, int, int, int, int) = {fg_savegif, fg_savepng,
                                                                   fg_savepcx};
  static int (*const shows[])(const char *, int) = {fg_showgif, fg_showpng, fg_showpcx};
  int mode = fg_testmode(19, 1) ? 19 : 13, colours = mode == 19 ? 256 : 16, i;
  fg_setmode(mode);
  for (i = 0; i < 45; i++) {
    fg_setcolor(i * 7 % colours);
    fg_rect(10 + 2 * i, 11 + 2 * i, 10, 59);
  }
  fg_setcolor(colours - 1);
  fg_rect(20, 80, 30, 35);
  fg_waitfor(1);
  for (i = 0; i < 3; i++) printf("save %s: %d\n", names[i], saves[i](names[i], 10, 99, 10, 59));
  for (i = 0; i < 3; i++) {
    fg_move(10 + 100 * i, 120);
    printf("show %s: %d\n", names[i], shows[i](names[i], 0));
  }
  fg_waitfor(2);
  for (i = 1; i < argc; i++) {
    const size_t n = strlen(argv[i]);
    const int gif = n >= 3 && strcmp(argv[i] + n - 3, "GIF") == 0;
    fg_setcolor(0);
    fg_rect(0, fg_getmaxx(), 0, fg_getmaxy());
    fg_move(0, 0);
    printf("show %s: %d\n", argv[i], gif ? fg_showgif(argv[i], 0) : fg_showpng(argv[i], 0));
    fg_waitfor(1);
  }
  fg_setmode(3);
  fg_reset();
  return 0;
}
