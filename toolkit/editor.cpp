/* The form field editor: edits a field from a keystroke its caller hands in
 * and reports the key that ends the editing, for the caller to act on. */
#include "fg.h"
#include "toolkit.h"

/* The code a reporting key returns, tested in this order; 0 for a key that
 * reports nothing. Each code is the keystroke's own character or extended code. */
static int16_t reported_code(unsigned char key, unsigned char aux) {
  /* clang-format off */
  if (key == 27) return 27;  /* Esc */
  if (aux == 72) return 72;  /* Up */
  if (aux == 80) return 80;  /* Down */
  if (aux == 81) return 81;  /* PgDn */
  if (aux == 73) return 73;  /* PgUp */
  if (aux == 75) return 75;  /* Left */
  if (aux == 77) return 77;  /* Right */
  if (key == 13) return 13;  /* Enter */
  if (aux == 82) return 82;  /* Ins */
  if (aux == 83) return 83;  /* Del */
  if (aux == 68) return 68;  /* F10 */
  if (aux == 60) return 60;  /* F2 */
  /* clang-format on */
  return 0;
}

int16_t edit_field(char *buffer, int16_t x, int16_t y, int16_t length, unsigned char key,
                   unsigned char aux) {
  int16_t ink = (int16_t)fg_getcolor();
  int16_t paper = paper_colour;
  int16_t i = 0;  /* characters typed since the editing began */
  int16_t cx = x; /* the next free cell */
  int16_t blink = 16;
  int16_t bar = ink;
  int16_t touched = 0; /* the caller's text has been replaced */
  fg_setcolor(ink);

  for (;;) {
    /* The blink rhythm of input_field: shown in passes 1 to 7, hidden in 8 to 15. */
    blink_pass(&blink, &bar, ink, paper);
    /* The bar lies a row below the baseline, clear of the caller's text. */
    if (i < length) draw_cursor(cx, y + 1, bar);
    /* Any keystroke hides the bar for the rest of its pass. */
    if ((key != 0 || aux != 0) && i < length) draw_cursor(cx, y + 1, paper);

    if (i == 0 && key >= 'a' && key <= 'z') key ^= 0x20;

    if (key >= 0x20 && key <= 0x7E && i < length) {
      /* The first character typed replaces the caller's text. */
      if (!touched) {
        buffer[0] = 0;
        fg_setcolor(paper);
        fg_rect(x - 2, x + 6 * length + 1, y - 6, y + 1);
        fg_setcolor(ink);
        touched = 1;
      }
      draw_cursor(cx, y + 1, paper);
      draw_char(key, cx, y);
      cx += 6;
      buffer[i] = (char)key;
      i++;
      buffer[i] = 0;
    } else if (key == 8 && i > 0) {
      if (i < length) draw_cursor(cx, y + 1, paper);
      cx -= 6;
      erase_cell(cx, y);
      i--;
      buffer[i] = 0;
    } else {
      int16_t code = reported_code(key, aux);
      if (code != 0) return code;
      /* F1: the panel, then the editing goes on where it was. */
      if (aux == 59) show_help();
    }

    fg_waitfor(1);
    fg_intkey(&key, &aux);
  }
}
