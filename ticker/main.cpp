/* ticker: a blue screen with a framed white title bar through which
 * "The rain in Spain." slides; then a key ends it. */
#include "fg.h"
#include "ticker.h"
#include "toolkit.h"

int main(void) {
  open_screen(13);

  fg_setcolor(1);
  fg_rect(0, 319, 0, 199); /* the backdrop */
  fg_setcolor(15);
  fg_rect(24, 295, 15, 24); /* the bar's paper */
  fg_setcolor(0);
  fg_box(23, 296, 14, 25); /* its frame, centred on the screen */

  fg_waitfor(9); /* about half a second */
  scroll_title("The rain in Spain.");

  fg_waitkey();
  close_screen();
}
