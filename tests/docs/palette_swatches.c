/* The default palettes as swatches, for the reference (docs/palette-16.png
 * and docs/palette-256.png): the colours are whatever the kit shows, so the
 * pictures cannot drift from the kit's tables unnoticed (palette_pictures_test.sh
 * compares them). With argument 13 it draws the 16 colours of mode 13, with
 * 19 the 256 of mode 19, each labelled with its index, then waits for a key.
 *
 *     printf '1 shot p.png\n2 key Esc\n' > in.txt
 *     KIT_VIDEO=headless KIT_INPUT=in.txt palette_swatches 19 */
#include <stdlib.h>

#include "fg.h"
#include "toolkit.h"

static const char hex[] = "0123456789ABCDEF";

int main(int argc, char **argv) {
  int mode = argc > 1 ? atoi(argv[1]) : 19;
  int i;
  char label[4];
  if (mode != 13 && mode != 19) return 2;
  if (!fg_testmode(mode, 1)) return 1;
  fg_setmode(mode);
  if (mode == 13) {
    /* 4 by 4 cells of 80 by 50, a black gap of 2 between them; the index in
     * black on the light colours and in white on the dark ones. */
    for (i = 0; i < 16; i++) {
      int x = (i % 4) * 80, y = (i / 4) * 50;
      fg_setcolor(i);
      fg_rect(x + 1, x + 78, y + 1, y + 48);
      fg_setcolor(i == 7 || i >= 9 ? 0 : 15);
      label[0] = (char)(i < 10 ? '0' + i : '1');
      label[1] = (char)(i < 10 ? 0 : '0' + i - 10);
      label[2] = 0;
      draw_text(label, (int16_t)(x + 5), (int16_t)(y + 9));
    }
  } else {
    /* 16 by 16 cells of 19 by 11 under a row of column digits and beside a
     * column of row numbers, in hexadecimal: entry 0xRC is row R, column C. */
    fg_setcolor(15);
    for (i = 0; i < 16; i++) {
      label[0] = hex[i];
      label[1] = 0;
      draw_text(label, (int16_t)(16 + i * 19 + 7), 7);
      label[0] = hex[i];
      label[1] = '0';
      label[2] = 0;
      draw_text(label, 2, (int16_t)(10 + i * 11 + 8));
    }
    for (i = 0; i < 256; i++) {
      int x = 16 + (i % 16) * 19, y = 10 + (i / 16) * 11;
      fg_setcolor(i);
      fg_rect(x, x + 17, y, y + 9);
    }
    /* The last eight entries are black like the background: a grey outline
     * shows where they are. */
    fg_setcolor(8);
    for (i = 248; i < 256; i++) {
      int x = 16 + (i % 16) * 19, y = 10 + (i / 16) * 11;
      fg_box(x, x + 17, y, y + 9);
    }
  }
  fg_waitkey();
  fg_setmode(3);
  return 0;
}
