// Drawing in the current colour, text in the 8 by 8 font, and page copies.
#include "fg.h"
#include "kit.h"

using kit::Call;

void fg_setcolor(int colour) {
  // Checked before instance() is reached: once the run has ended, the call returns without
  // touching the adapter.
  if (kit::ended("fg_setcolor")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setcolor");
  c.args(colour);
  // The number is kept whole and narrowed only when something is drawn: after 300, fg_getcolor
  // returns 300, while a 256-colour mode draws with index 44.
  k.adapter.set_colour(colour);
}

int fg_getcolor(void) {
  if (kit::ended("fg_getcolor")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getcolor");
  return c.result(k.adapter.colour());
}

void fg_rect(int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_rect")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_rect");
  c.args(minx, maxx, miny, maxy);
  // Ignores the clipping region, unlike fg_box; only the page's own bounds cut the rectangle.
  k.adapter.fill(minx, maxx, miny, maxy);
}

void fg_box(int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_box")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_box");
  c.args(minx, maxx, miny, maxy);
  k.adapter.outline(minx, maxx, miny, maxy);
}

void fg_move(int x, int y) {
  if (kit::ended("fg_move")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_move");
  c.args(x, y);
  k.adapter.move(x, y);
}

void fg_drawmap(const unsigned char *map, int width, int height) {
  if (kit::ended("fg_drawmap")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_drawmap");
  // A width or height of zero or less counts as no bytes, as a negative one would turn into a huge
  // size_t. Widening before the multiplication keeps a large product from overflowing int.
  const size_t size = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
  c.args(kit::Bytes{map, size}, width, height);
  k.adapter.draw_map(map, width, height);
}

void fg_locate(int row, int column) {
  if (kit::ended("fg_locate")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_locate");
  c.args(row, column);
  k.adapter.locate(row, column);
}

void fg_text(const char *text, int length) {
  if (kit::ended("fg_text")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_text");
  c.args(kit::Text{text, length}, length);
  k.adapter.draw_text(text, length);
}

void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source, int dest) {
  if (kit::ended("fg_transfer")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_transfer");
  c.args(minx, maxx, miny, maxy, newx, newy, source, dest);
  // An invalid source or destination page makes this a no-op.
  k.adapter.transfer(minx, maxx, miny, maxy, newx, newy, source, dest);
}

void fg_save(int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_save")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_save");
  c.args(minx, maxx, miny, maxy);
  // The destination is given by its lower-left corner, hence maxy: saving rows 0 to 9 passes newy
  // 9, and the copy lands at the same coordinates on the hidden page.
  k.adapter.transfer(minx, maxx, miny, maxy, minx, maxy, k.adapter.active(), k.adapter.hidden());
}

void fg_restore(int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_restore")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_restore");
  c.args(minx, maxx, miny, maxy);
  // Both pages are looked up now, so changing the active page after fg_save restores onto the new
  // one.
  k.adapter.transfer(minx, maxx, miny, maxy, minx, maxy, k.adapter.hidden(), k.adapter.active());
}
