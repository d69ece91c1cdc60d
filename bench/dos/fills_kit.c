/* FILLS.COM: the DOS fills benchmark's cases (fills_cases.h) through the
   kit's fg_polyfill, fg_flood and fg_line in mode 19. */
#include "fg.h"
#include "fills_cases.h"

/* Supplies the shared runner with set-up and job callbacks that draw through the kit, whose
   current colour has to be set before each shape because the drawing calls take none. */
static int polygon[2 * MAX_POINTS];

static void wall(int x0, int x1, int y) { fg_rect(x0, x1, y, y); }

static void prepare(const struct Case *c) {
  fg_setcolor(0);
  fg_rect(0, PAGE_W - 1, 0, PAGE_H - 1);
  if (c->kind == POLYFILL) make_polygon(polygon, c->points, c->star);
  if (c->kind == FLOOD_MAZE) {
    /* The walls' colour is set only after the page is cleared in 0, since the wall callback draws
       in whatever colour is current. */
    fg_setcolor(5);
    make_maze(wall);
  }
}

static void once(const struct Case *c, int n) {
  int i, x, y;
  switch (c->kind) {
    case POLYFILL:
      fg_setcolor(1);
      fg_polyfill(polygon, c->points);
      break;
    case FLOOD:
    case FLOOD_MAZE:
      fg_setcolor(n & 1 ? 0 : 1);
      fg_flood(0, 0);
      break;
    case LINES:
      fg_setcolor(1 + (n & 1));
      for (i = 0; i < FAN_LINES; ++i) {
        fan_end(i, &x, &y);
        fg_line(PAGE_W / 2, PAGE_H / 2, x, y);
      }
      break;
  }
}

int main(void) {
  fg_setmode(19);
  run_cases(prepare, once);
  fg_setmode(3);
  return 0;
}
