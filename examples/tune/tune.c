/* tune: plays a short tune on the PC speaker, drawing each note as it
 * sounds.
 *
 * The notes are a table of frequencies in Hz and lengths in clock ticks
 * (18.2 a second); a frequency of 0 is a rest. Each note is a bar on a
 * staff, its height by pitch, lit while it sounds; fg_sound plays it and
 * waits its ticks, and the tune ends with the kit's beep. In 320 by 200 in
 * 16 colours (mode 13) where the adapter has it; without it the tune plays
 * all the same. Arguments are ignored. */
#include "fg.h"

#define BLACK 0
#define BLUE 1
#define LIGHT_GREY 7
#define YELLOW 14

struct note {
  int hz;
  int ticks;
};

/* The first line of a well-known hymn to joy: E E F G G F E D C C D E E D D. */
#define C4 262
#define D4 294
#define E4 330
#define F4 349
#define G4 392
static const struct note tune[] = {
    {E4, 4}, {E4, 4}, {F4, 4}, {G4, 4}, {G4, 4}, {F4, 4}, {E4, 4}, {D4, 4},
    {C4, 4}, {C4, 4}, {D4, 4}, {E4, 4}, {E4, 6}, {D4, 2}, {D4, 8}, {0, 4},
};
#define NOTES (int)(sizeof tune / sizeof tune[0])

#define LEFT 16
#define STEP 18
#define BASE 150

/* A note's bar: higher for a higher pitch; a rest has none. */
static void bar(int i, int colour) {
  int top;
  if (tune[i].hz == 0) return;
  top = BASE - (tune[i].hz - 200) / 2;
  fg_setcolor(colour);
  fg_rect(LEFT + i * STEP, LEFT + i * STEP + STEP - 4, top, BASE);
}

int main(void) {
  int graphics = fg_testmode(13, 1);
  int i;
  if (graphics) {
    fg_setmode(13);
    fg_setcolor(BLUE);
    fg_rect(0, fg_getmaxx(), 0, fg_getmaxy());
    for (i = 0; i < NOTES; i++) bar(i, LIGHT_GREY);
  }
  for (i = 0; i < NOTES; i++) {
    if (graphics) bar(i, YELLOW);
    fg_sound(tune[i].hz, tune[i].ticks);
    if (graphics) bar(i, LIGHT_GREY);
  }
  fg_beep();
  if (graphics) {
    fg_setmode(3);
    fg_reset();
  }
  return 0;
}
