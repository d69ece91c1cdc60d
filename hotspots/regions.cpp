/* The region table, the status strip and the tracking loop. */
#include <string.h>

#include "fg.h"
#include "hotspots.h"

const Region regions[4] = {
    {say_looking, "RED", 0, 99, 16, 199},
    {say_looking, "BLUE", 100, 199, 16, 199},
    {say_touching, "GREEN", 200, 299, 16, 99},
    {say_touching, "YELLOW", 200, 299, 100, 199},
};
const int16_t region_count = 4;
const int16_t region_colours[4] = {4, 1, 2, 14}; /* red, blue, green, yellow */

char region_name[80];

/* The status strip: the full width, rows 0 to 15, above every region. */
static void paint_strip(void) {
  fg_setcolor(0);
  fg_rect(0, 319, 0, 15);
}

/* The sentence, prefix and region name, from text row 0, column 5 (x 40)
 * on a freshly blackened strip, so nothing of a longer sentence before it
 * is left over. The pointer is hidden while the strip is drawn. */
static void say(const char *prefix) {
  char sentence[80];
  strcpy(sentence, prefix);
  strcat(sentence, region_name);
  int16_t length = (int16_t)strlen(sentence);

  fg_mousevis(0);
  paint_strip();
  fg_setcolor(15);
  fg_locate(0, 5);
  fg_text(sentence, length);
  fg_mousevis(1);
}

int16_t say_looking(void) {
  say("I'm looking at ");
  return 0;
}

int16_t say_touching(void) {
  say("I'm touching ");
  return 0;
}

int16_t clear_status(void) {
  fg_mousevis(0);
  paint_strip();
  fg_mousevis(1);
  return 0;
}

int16_t track_regions(void) {
  /* The pointer is still hidden, so the painting needs no bracketing. */
  for (int16_t i = 0; i < region_count; i++) {
    const Region *r = &regions[i];
    fg_setcolor(region_colours[i]);
    fg_rect(r->minx, r->maxx, r->miny, r->maxy);
  }
  fg_mousevis(1);

  /* The region last announced; region_count once the strip has been blanked
   * for a pointer outside every region; -1 before the first pass, so that
   * the first pass always draws. */
  int16_t last_region = -1;
  for (;;) {
    int16_t x, y, buttons; /* buttons are read and not used */
    fg_mousepos(&x, &y, &buttons);

    int16_t in_region = 0;
    for (int16_t i = 0; i < region_count; i++) {
      const Region *r = &regions[i];
      if (x < r->minx || x > r->maxx || y < r->miny || y > r->maxy) continue;
      in_region = 1;
      if (i == last_region) continue; /* announced already: draw nothing */
      strcpy(region_name, r->name);
      r->on_enter();
      last_region = i;
      break;
    }
    if (!in_region && last_region != region_count) {
      clear_status();
      last_region = region_count;
    }

    fg_waitfor(3);

    /* One keystroke a pass; any but Esc is dropped. */
    unsigned char key, aux;
    fg_intkey(&key, &aux);
    if (key == 27) break;
  }
  return 0;
}
