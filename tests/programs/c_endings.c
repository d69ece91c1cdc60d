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
 *
 * It prints what it saw on stdout, one line a step. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    if (what[0] == 'w')
      fg_waitkey();
    else
      do fg_intkey(&key, &aux);
      while (key == 0 && aux == 0);
    printf("a key came\n");
    return 0;
  }
  if (strcmp(what, "text-wait") == 0) {
    fg_getkey(&key, &aux);
    printf("key %d %d\n", key, aux);
    return 0;
  }
  fprintf(stderr, "c_endings: after-end, wait, poll or text-wait\n");
  return 1;
}
