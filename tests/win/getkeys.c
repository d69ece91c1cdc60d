/* Shows mode 19 and prints each keystroke fg_getkey answers, one line of
 * its two codes, until Esc: what the window's keys reach a program as. */
#include <stdio.h>

#include "fg.h"

int main(void) {
  unsigned char key = 0, aux = 0;
  fg_setmode(19);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 199);
  while (key != 27) {
    fg_getkey(&key, &aux);
    printf("%d %d\n", key, aux);
    fflush(stdout);
  }
  fg_setmode(3);
  fg_reset();
  return 0;
}
