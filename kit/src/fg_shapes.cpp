// The clipping region, points and pixel reads, lines, polygons, ellipses and
// circles, flood fills, images and text at the graphics cursor.
#include "fg.h"
#include "kit.h"

using kit::Call;

namespace {

// A vertex array as the trace shows it: its bytes, count pairs of ints.
kit::Bytes vertex_bytes(const int *vertices, int count) {
  // A null array or a count of 0 or less gives no bytes. Three vertices are 3 * 2 * 4 = 24 bytes
  // with a 4-byte int; widening count first keeps a large one from overflowing int.
  const size_t n = vertices && count > 0 ? static_cast<size_t>(count) * 2 * sizeof(int) : 0;
  return {vertices ? reinterpret_cast<const unsigned char *>(vertices) : nullptr, n};
}

// Takes long long so that fg_putimage can work out its sides from extreme corners without
// overflowing int.
kit::Bytes image_bytes(const unsigned char *image, long long width, long long height) {
  return {image, kit::image_size(width, height)};
}

}  // namespace

// The bounds come by axis, both columns and then both rows, as in the image calls below.
void fg_setclip(int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_setclip")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setclip");
  c.args(minx, maxx, miny, maxy);
  k.adapter.set_clip(minx, maxx, miny, maxy);
}

void fg_point(int x, int y) {
  if (kit::ended("fg_point")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_point");
  c.args(x, y);
  k.adapter.point(x, y);
}

int fg_getpixel(int x, int y) {
  // 0 is also a colour's index, so this answer cannot be told from a pixel of colour 0.
  if (kit::ended("fg_getpixel")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getpixel");
  c.args(x, y);
  return c.result(k.adapter.get_pixel(x, y));
}

void fg_draw(int x, int y) {
  if (kit::ended("fg_draw")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_draw");
  c.args(x, y);
  // Only the end point is given, so the start comes from the adapter's own state, where fg_line
  // names both ends. fg_dash takes the same path with a pattern.
  k.adapter.draw_to(x, y);
}

void fg_line(int x0, int y0, int x1, int y1) {
  if (kit::ended("fg_line")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_line");
  c.args(x0, y0, x1, y1);
  k.adapter.line(x0, y0, x1, y1);
}

void fg_dash(int x, int y, int pattern) {
  if (kit::ended("fg_dash")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_dash");
  c.args(x, y, pattern);
  k.adapter.draw_to(x, y, pattern);
}

void fg_polygon(const int *vertices, int count) {
  if (kit::ended("fg_polygon")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_polygon");
  // The trace gets a view that copes with a null array or a negative count, while the adapter gets
  // the caller's pointer and count as they are.
  c.args(vertex_bytes(vertices, count), count);
  k.adapter.polygon(vertices, count, false);
}

void fg_polyfill(const int *vertices, int count) {
  if (kit::ended("fg_polyfill")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_polyfill");
  c.args(vertex_bytes(vertices, count), count);
  k.adapter.polygon(vertices, count, true);
}

void fg_circle(int x, int y, int radius) {
  if (kit::ended("fg_circle")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_circle");
  c.args(x, y, radius);
  // The last argument tells outline from filled, here as for the polygons and the ellipses.
  k.adapter.circle(x, y, radius, false);
}

void fg_circlef(int x, int y, int radius) {
  if (kit::ended("fg_circlef")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_circlef");
  c.args(x, y, radius);
  k.adapter.circle(x, y, radius, true);
}

void fg_ellipse(int x, int y, int horiz, int vert) {
  if (kit::ended("fg_ellipse")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_ellipse");
  c.args(x, y, horiz, vert);
  k.adapter.ellipse(x, y, horiz, vert, false);
}

void fg_ellipsef(int x, int y, int horiz, int vert) {
  if (kit::ended("fg_ellipsef")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_ellipsef");
  c.args(x, y, horiz, vert);
  k.adapter.ellipse(x, y, horiz, vert, true);
}

void fg_flood(int x, int y) {
  if (kit::ended("fg_flood")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_flood");
  c.args(x, y);
  // fg_paint reaches the same flood with true and its border colour; this call names no border,
  // hence false and 0.
  k.adapter.flood(x, y, false, 0);
}

void fg_paint(int x, int y, int border) {
  if (kit::ended("fg_paint")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_paint");
  c.args(x, y, border);
  k.adapter.flood(x, y, true, border);
}

void fg_getimage(unsigned char *image, int minx, int maxx, int miny, int maxy) {
  if (kit::ended("fg_getimage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getimage");
  // The buffer is still to be filled, so the trace shows a word in place of bytes that mean
  // nothing yet, or null when there is no buffer.
  c.args(image ? "image" : nullptr, minx, maxx, miny, maxy);
  // One byte a pixel, as save in fg_images.cpp sizes its buffer: columns 10 to 19 by rows 0 to 4
  // take 50 bytes.
  k.adapter.get_image(image, minx, maxx, miny, maxy);
}

void fg_putimage(const unsigned char *image, int minx, int maxx, int miny, int maxy,
                 int transparent) {
  if (kit::ended("fg_putimage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_putimage");
  // Both corners belong to the image, so columns 10 to 19 are 10 wide.
  c.args(image_bytes(image, static_cast<long long>(maxx) - minx + 1,
                     static_cast<long long>(maxy) - miny + 1),
         minx, maxx, miny, maxy, transparent);
  k.adapter.put_image(image, minx, maxx, miny, maxy, transparent);
}

void fg_drawimage(const unsigned char *image, int width, int height) {
  if (kit::ended("fg_drawimage")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_drawimage");
  c.args(image_bytes(image, width, height), width, height);
  // No position is passed, so the adapter places the image from its own state, where fg_putimage
  // names the rectangle.
  k.adapter.draw_image(image, width, height);
}

void fg_print(const char *text, int length) {
  if (kit::ended("fg_print")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_print");
  c.args(kit::Text{text, length}, length);
  k.adapter.print(text, length);
}
