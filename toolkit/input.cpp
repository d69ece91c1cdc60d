/* The text entry field, and the cell and bar drawing it shares with the
 * form field editor. */
#include "fg.h"
#include "toolkit.h"

void erase_cell(int16_t x, int16_t y) {
  int16_t colour = (int16_t)fg_getcolor();
  fg_setcolor(paper_colour);
  /* The glyph, its spacing column and the row above it. */
  fg_rect(x, x + 5, y - 5, y);
  fg_setcolor(colour);
}

void draw_cursor(int16_t x, int16_t y, int16_t colour) {
  int16_t old = (int16_t)fg_getcolor();
  fg_setcolor(colour);
  fg_rect(x, x + 5, y, y);
  fg_setcolor(old);
}

void blink_pass(int16_t *counter, int16_t *bar, int16_t ink, int16_t paper) {
  (*counter)--;
  if (*counter == 8) {
    *bar = paper;
  } else if (*counter == 0) {
    *counter = 16;
    *bar = ink;
  }
}

int16_t input_field(char *buffer, int16_t x, int16_t y, int16_t length) {
  int16_t ink = (int16_t)fg_getcolor();
  int16_t paper = paper_colour;
  unsigned char key, aux;

  /* Nothing shows until the first keystroke, which opens the field and is
   * then taken as input like any other. */
  fg_getkey(&key, &aux);
  fg_setcolor(paper);
  fg_rect(x - 2, x + 6 * length + 1, y - 6, y + 1);
  fg_setcolor(ink);

  int16_t i = 0;  /* characters in the field */
  int16_t cx = x; /* the next free cell */
  buffer[0] = 0;
  int16_t blink = 16;
  int16_t bar = ink;

  for (;;) {
    /* One pass a clock tick: the bar shows in passes 1 to 7, hides in 8 to
     * 15, and from then on 8 passes each way; typing does not reset it. */
    blink_pass(&blink, &bar, ink, paper);
    if (i < length) draw_cursor(cx, y, bar);

    /* An empty field starts with a capital. */
    if (i == 0 && key >= 'a' && key <= 'z') key ^= 0x20;

    if (key >= 0x20 && key <= 0x7E && i < length) {
      draw_cursor(cx, y, paper);
      draw_char(key, cx, y);
      buffer[i] = (char)key;
      cx += 6;
      i++;
    } else if (key == 8 && i > 0) {
      if (i < length) draw_cursor(cx, y, paper);
      cx -= 6;
      erase_cell(cx, y);
      i--;
    } else if (key == 27) {
      if (i < length) draw_cursor(cx, y, paper);
      buffer[i] = 0;
      return 27;
    }

    fg_waitfor(1);
    fg_intkey(&key, &aux);
    /* Enter counts only here, so as the first keystroke it just opens the field. */
    if (key == 13) break;
  }

  if (i < length) draw_cursor(cx, y, paper);
  buffer[i] = 0;
  return 0;
}
