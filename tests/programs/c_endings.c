/* A C program written from the reference alone that meets the kit's
 * endings, chosen by its one argument:
 *
 *   after-end  registers an exit handler before its first kit call, so the
 *              handler runs after the kit has ended; the handler sets a mode
 *              and waits for keys, and prints what the calls answered
 *   wait       sets mode 13 without asking fg_testmode, then waits for a key
 *   poll       sets mode 13 without asking fg_testmode, then polls fg_intkey
 *              without pausing until a key comes
 *   text-wait  waits for a key in the text mode it starts in
 *   busy       draws, then computes without calling the kit, for longer
 *              than a test waits, so that only a signal ends it
 *   fill       draws, then fills a polygon of 10,000 vertices again and
 *              again: a signal comes inside one long kit call
 *
 * It prints what it saw on stdout, one line a step. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "fg.h"

static void after_end(void) {
  unsigned char key = 1, aux = 1;
  int16_t x = 1, y = 1, buttons = 1;
  int mouse;
  fg_setmode(19);
  fg_getkey(&key, &aux);
  fg_waitkey();
  fg_waitfor(1000);
  mouse = fg_mouseini();
  fg_mousepos(&x, &y, &buttons);
  printf("after the end: mode %d, key %d %d, mouse %d at %d %d %d, colour %d\n", fg_getmode(), key,
         aux, mouse, x, y, buttons, fg_getcolor());
  fflush(stdout);
}

/* Mode 13 with something drawn and shown, then "busy" or "fill" runs until
 * a signal ends it (or, if none does, well after the test has given up). */
static int busy(int fill) {
  static int vertices[2 * 10000];
  volatile unsigned long spin = 0;
  const time_t until = time(NULL) + 60;
  int i;
  for (i = 0; i < 10000; ++i) {
    vertices[2 * i] = i % 2 ? 10 + i % 300 : 310 - i % 300;
    vertices[2 * i + 1] = 5 + i % 190;
  }
  fg_setmode(13);
  fg_setcolor(4);
  fg_rect(10, 100, 10, 100);
  fg_waitfor(2);
  printf("%s\n", fill ? "filling" : "busy");
  fflush(stdout);
  while (time(NULL) < until)
    if (fill) fg_polyfill(vertices, 10000);
    else ++spin;
  printf("no signal came\n");
  return 0;
}

int main(int argc, char **argv) {
  const char *what = argc > 1 ? argv[1] : "";
  unsigned char key = 0, aux = 0;
  if (strcmp(what, "after-end") == 0) {
    atexit(after_end);
    if (fg_testmode(13, 1)) {
      fg_setmode(13);
      fg_setcolor(4);
      fg_rect(0, 319, 0, 199);
      fg_waitfor(1);
    }
    printf("main returns\n");
    return 0;
  }
  if (strcmp(what, "wait") == 0 || strcmp(what, "poll") == 0) {
    fg_setmode(13);
    printf("mode %d\n", fg_getmode());
    fflush(stdout);
    /* clang-format off */
    if (what[0] == 'w')
      fg_waitkey();
    else
      do fg_intkey(&key, &aux);
      while (key == 0 && aux == 0);
    /* clang-format on */
    printf("a key came\n");
    return 0;
  }
  if (strcmp(what, "text-wait") == 0) {
    fg_getkey(&key, &aux);
    printf("key %d %d\n", key, aux);
    return 0;
  }
  if (strcmp(what, "busy") == 0 || strcmp(what, "fill") == 0) return busy(what[0] == 'f');
  fprintf(stderr, "c_endings: after-end, wait, poll, text-wait, busy or fill\n");
  return 1;
}
