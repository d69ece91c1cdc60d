/* hotspots: four coloured regions on the 320 by 200, 256-colour screen of
 * mode 19, and a status strip across the top that names the region under
 * the mouse pointer.
 *
 * Plain routines over module-wide values. Integers are 16 bits; every
 * rectangle is minx, maxx, miny, maxy with all four edges included. */
#ifndef HOTSPOTS_H
#define HOTSPOTS_H

#include <stdint.h>

/* One hot-spot region. */
struct Region {
  int16_t (*on_enter)(void); /* called each time the pointer enters; result ignored */
  const char *name;          /* copied into region_name just before on_enter */
  int16_t minx;
  int16_t maxx;
  int16_t miny;
  int16_t maxy;
};

extern const Region regions[4];
extern const int16_t region_count;      /* 4: how far both loops of track_regions walk */
extern const int16_t region_colours[4]; /* palette index of each region, parallel to regions */

/* The name of the region last entered; the enter routines read it. Empty at
 * start, never cleared. */
extern char region_name[80];

/* Paints the regions, shows the pointer and names the region under it on
 * the status strip about every three clock ticks, until Esc. Needs mode 19
 * in force and the mouse initialised with the pointer hidden; returns 0
 * with the pointer shown and the regions left on the screen. */
int16_t track_regions(void);

/* The enter routines: "I'm looking at " or "I'm touching " and region_name
 * on the status strip. Both return 0. */
int16_t say_looking(void);
int16_t say_touching(void);

/* Blanks the status strip; returns 0. */
int16_t clear_status(void);

#endif
