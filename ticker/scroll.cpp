/* The scrolling ticker.
 *
 * fg_transfer moves whole 8-pixel columns in mode 13, yet the text moves one
 * pixel at a time: before the motion the text is drawn eight times on the
 * hidden page 1, the strip sheet, each copy one pixel further right in a band
 * of 9 rows of its own, and each 8-pixel step of the motion copies the eight
 * bands in turn into the bar on page 0, each showing the text one pixel
 * further left than the one before. */
#include <string.h>

#include "fg.h"
#include "ticker.h"
#include "toolkit.h"

void scroll_title(const char *text) {
  /* What the window can show; see TITLE_MAX. */
  char shown[TITLE_MAX + 1];
  strncpy(shown, text, TITLE_MAX);
  shown[TITLE_MAX] = 0;
  int16_t length = (int16_t)strlen(shown);

  fg_setpage(1);
  fg_setcolor(15);
  fg_rect(0, 319, 0, 80);
  /* Copy s starts at x = s with its baseline on row 80 - 10s, so band k
   * (rows 2 + 10k to 10 + 10k) holds the copy shifted by 7 - k pixels. */
  fg_setcolor(12);
  for (int16_t s = 0; s < 8; s++) draw_text(shown, s, 80 - 10 * s);

  uint16_t pause = stall_units / 6;

  /* Entry: the destination column moves left 8 pixels a step; the bands
   * fill in the seven positions between. */
  for (int16_t n = 288; n >= 24; n -= 8) {
    flush_keys();
    for (int16_t t = 2; t <= 72; t += 10) {
      fg_transfer(0, 295 - n, t, t + 8, n, 23, 1, 0);
      fg_stall(pause);
    }
  }

  /* Exit: the window's left end stays put and the source column moves
   * right, so the text leaves the window one pixel column at a time. W is
   * the text's width rounded up to a whole column, plus one column of paper
   * that the last copy writes over what the text left behind. */
  int16_t width = (int16_t)(((6 * length + 7) & ~7) + 8);
  for (int16_t m = 8; m < width; m += 8) {
    flush_keys();
    for (int16_t t = 2; t <= 72; t += 10) {
      fg_transfer(m, width, t, t + 8, 24, 23, 1, 0);
      fg_stall(pause);
    }
  }

  fg_setpage(0);
}
