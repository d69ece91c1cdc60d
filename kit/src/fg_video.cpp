// Video modes and pages.
#include "fg.h"
#include "kit.h"

using kit::Call;

int fg_testmode(int mode, int pages) {
  if (kit::ended("fg_testmode")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_testmode");
  c.args(mode, pages);
  int yes = kit::has_pages(k.adapter.kind(), mode, pages);
  // A graphics mode also needs a display that can show it.
  if (yes && kit::find_mode(mode)->graphics && !k.can_show_graphics()) yes = 0;
  return c.result(yes);
}

int fg_getmode(void) {
  if (kit::ended("fg_getmode")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getmode");
  return c.result(k.adapter.mode().number);
}

void fg_setmode(int mode) {
  if (kit::ended("fg_setmode")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setmode");
  c.args(mode);
  // As the video BIOS ignores a mode it does not have, so does the kit; a
  // graphics mode also needs a display that can show it, and a program that
  // did not ask fg_testmode first is told why there is none.
  const kit::ModeInfo *m = kit::find_mode(mode);
  if (m && m->graphics && !k.can_show_graphics()) return;
  k.set_mode(mode);
}

// The text screen is the emulated adapter's own: it is cleared there, and the
// terminal the program was started from is left as it was.
void fg_reset(void) {
  if (kit::ended("fg_reset")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_reset");
  if (!k.adapter.mode().graphics) k.adapter.clear_text();
}

void fg_setpage(int page) {
  if (kit::ended("fg_setpage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setpage");
  c.args(page);
  k.adapter.set_active(page);
}

void fg_setvpage(int page) {
  if (kit::ended("fg_setvpage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setvpage");
  c.args(page);
  k.adapter.set_visual(page);
}

void fg_sethpage(int page) {
  if (kit::ended("fg_sethpage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_sethpage");
  c.args(page);
  k.adapter.set_hidden(page);
}

int fg_getmaxx(void) {
  if (kit::ended("fg_getmaxx")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getmaxx");
  return c.result(k.adapter.max_x());
}

int fg_getmaxy(void) {
  if (kit::ended("fg_getmaxy")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getmaxy");
  return c.result(k.adapter.max_y());
}
