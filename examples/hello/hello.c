/* hello: a mode, a picture and a key, in C over the pelkit graphics kit and
 * its screen toolkit.
 *
 * Build it against an installed pelkit through CMake (CMakeLists.txt beside
 * this file) or with pkg-config:
 *     cc hello.c $(pkg-config --cflags --libs pelkit) -o hello
 * Run it in a window, or headless with a picture taken and a key pressed:
 *     printf '5 shot hello.png\n6 key Esc\n' > in.txt
 *     KIT_VIDEO=headless KIT_INPUT=in.txt ./hello
 */
#include <stdio.h>

#include "fg.h"
#include "toolkit.h"

int main(void) {
  int old_mode = fg_getmode();

  /* Mode 13: 320 by 200 in 16 colours, here with one page. */
  if (fg_testmode(13, 1) == 0) {
    printf("hello: this display cannot show mode 13.\n");
    return 1;
  }
  fg_setmode(13);

  fg_setcolor(1); /* blue */
  fg_rect(0, 319, 0, 199);
  fg_setcolor(14); /* yellow */
  fg_box(40, 279, 60, 139);
  fg_setcolor(15);   /* white */
  fg_locate(11, 14); /* the adapter's 8 by 8 font: row 11, column 14 */
  fg_text("Hello, pel!", 11);
  draw_text_centred("PRESS ANY KEY", 40, 279, 128); /* the toolkit's 5 by 5 font */

  fg_waitkey();
  fg_setmode(old_mode);
  fg_reset();
  return 0;
}
