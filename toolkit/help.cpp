/* The popup help panel: ten lines over the middle of page 0, kept off the
 * covered area by saving it on the hidden page 1 while the panel is up. */
#include "fg.h"
#include "toolkit.h"

const char *const help_lines[10] = {
    "    Popup Help",
    " ",
    "Arrows: Move between fields",
    "PGUP:   Next thing",
    "PGDN:   Prev thing",
    "INS:    Insert thing",
    "DEL:    Delete thing",
    "F2:     F2 thing",
    "F10:    F10 thing",
    "Esc:    Abort",
};

/* The saved area starts and ends on 8-pixel columns (48 and 272), so the
 * kit's page copies in mode 13 take exactly it; the panel lies inside it. */
#define SAVE_MINX 48
#define SAVE_MAXX 271
#define SAVE_MINY 40
#define SAVE_MAXY 170

void show_help(void) {
  int16_t colour = (int16_t)fg_getcolor();

  fg_setpage(0);
  fg_mousevis(0);
  fg_save(SAVE_MINX, SAVE_MAXX, SAVE_MINY, SAVE_MAXY);

  fg_setcolor(paper_colour);
  fg_rect(56, 263, 45, 165);
  fg_setcolor(box_colour);
  fg_box(56, 263, 45, 165);
  for (int16_t k = 0; k < 10; k++) draw_text(help_lines[k], 80, (int16_t)(60 + 10 * k));

  /* Keys typed ahead are dropped, and so is the one that closes the panel. */
  fg_waitkey();

  fg_restore(SAVE_MINX, SAVE_MAXX, SAVE_MINY, SAVE_MAXY);
  fg_setpage(1);
  fg_setcolor(backdrop_colour);
  fg_rect(SAVE_MINX, SAVE_MAXX, SAVE_MINY, SAVE_MAXY);
  fg_setpage(0);

  fg_setcolor(colour);
}
