/* form: a small form to try the toolkit's dialogs. A name is asked for
 * first with input_field; then three fields are edited with edit_field:
 * the arrows and Enter move between them, F1 shows the help panel and Esc
 * leaves. */
#include "fg.h"
#include "toolkit.h"

#define FIELD_X 80
#define NAME_Y 50
#define NAME_LENGTH 20
#define FIELDS 3
#define INK 1

static const char *const labels[FIELDS] = {"CITY:", "PHONE:", "NOTE:"};
static const int16_t field_y[FIELDS] = {74, 90, 106};
static const int16_t field_length[FIELDS] = {20, 12, 30};
static char texts[FIELDS][31] = {"Madrid", "555-0100", ""};
static char name[NAME_LENGTH + 1];

/* A grey frame just outside a field's area, which the field paints white. */
static void frame_field(int16_t y, int16_t length) {
  fg_setcolor(7);
  fg_box(FIELD_X - 3, FIELD_X + 6 * length + 2, y - 7, y + 2);
}

static void show_hint(const char *text) {
  fg_setcolor(paper_colour);
  fg_rect(20, 299, 160, 170);
  fg_setcolor(0);
  draw_text_centred(text, 16, 303, 168);
}

int main(void) {
  open_screen(13);

  fg_setcolor(1);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(paper_colour);
  fg_rect(16, 303, 12, 187);
  fg_setcolor(0);
  fg_box(16, 303, 12, 187);
  draw_text_centred("A SMALL FORM", 16, 303, 28);

  draw_text("NAME:", 24, NAME_Y);
  frame_field(NAME_Y, NAME_LENGTH);
  for (int16_t f = 0; f < FIELDS; f++) {
    fg_setcolor(0);
    draw_text(labels[f], 24, field_y[f]);
    frame_field(field_y[f], field_length[f]);
    /* The editor never draws the old text: that is left to its caller. */
    fg_setcolor(INK);
    draw_text(texts[f], FIELD_X, field_y[f]);
  }

  show_hint("TYPE YOUR NAME, THEN ENTER");
  fg_setcolor(INK);
  if (input_field(name, FIELD_X, NAME_Y, NAME_LENGTH) == 27) close_screen();

  show_hint("ARROWS, ENTER: MOVE   F1: HELP   ESC: LEAVE");
  int16_t f = 0;
  for (;;) {
    fg_setcolor(INK);
    /* No keystroke in hand: the editor reads them itself. */
    int16_t code = edit_field(texts[f], FIELD_X, field_y[f], field_length[f], 0, 0);
    if (code == 27) break;
    if (code == 72 || code == 75) f = (int16_t)((f + FIELDS - 1) % FIELDS);
    if (code == 80 || code == 77 || code == 13) f = (int16_t)((f + 1) % FIELDS);
  }
  close_screen();
}
