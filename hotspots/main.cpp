/* hotspots: needs mode 19 and a mouse; names the region under the pointer
 * until Esc, then puts back the video mode it started in. Arguments are
 * ignored. */
#include <stdio.h>
#include <stdlib.h>

#include "fg.h"
#include "hotspots.h"

static int16_t old_mode;

int main(void) {
  if (fg_testmode(19, 0) == 0) {
    printf("This program requires VGA or MCGA graphics.\n");
    exit(1);
  }
  old_mode = (int16_t)fg_getmode();
  /* Setting the mode resets the mouse driver's record too, so the mouse is
   * looked for only once mode 19 is in force. */
  fg_setmode(19);

  if (fg_mouseini() > 0) {
    track_regions();
    /* Straight back to the old mode: nothing hides the pointer or ends the
     * mouse's use in between. */
    fg_setmode(old_mode);
    fg_reset();
    exit(0);
  }

  /* The message goes on the restored, cleared text screen. */
  fg_setmode(old_mode);
  fg_reset();
  printf("This program requires a mouse.\n");
  exit(1);
}
