// Images of a byte a pixel, and text at a pixel position.
#ifndef KIT_CORE_IMAGES_H
#define KIT_CORE_IMAGES_H

#include <stddef.h>
#include <stdint.h>

#include "core/pen.h"

namespace kit {

namespace draw {

// The byte of pixel (x, y) of an image `width` bytes a row whose first row
// and column are (x0, y0).
inline size_t image_at(long long x, long long y, long long x0, long long y0, long long width) {
  return static_cast<size_t>(y - y0) * static_cast<size_t>(width) + static_cast<size_t>(x - x0);
}

}  // namespace draw

// The bytes of an image of width by height pixels, or 0 when it has none or
// more than the address space holds.
inline size_t image_size(long long width, long long height) {
  if (width <= 0 || height <= 0) return 0;
  if (static_cast<uint64_t>(width) > SIZE_MAX / static_cast<uint64_t>(height)) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// fg_getimage: the rectangle's palette indexes into `image`, row by row from
// the top, (maxx - minx + 1) bytes a row. The bytes of pixels off the page
// are left as they were.
template <class Policy>
void get_image(Policy &p, unsigned char *image, int minx, int maxx, int miny, int maxy) {
  const ModeInfo &m = p.mode();
  const long long w = static_cast<long long>(maxx) - minx + 1;
  if (!m.graphics || !image || image_size(w, static_cast<long long>(maxy) - miny + 1) == 0) return;
  const Clip v = draw::visible(m, {minx, maxx, miny, maxy});
  for (long long y = v.miny; y <= v.maxy; ++y)
    for (long long x = v.minx; x <= v.maxx; ++x)
      image[draw::image_at(x, y, minx, miny, w)] = p.get(static_cast<int>(x), static_cast<int>(y));
}

// fg_putimage: an image as fg_getimage lays it out, into the rectangle;
// bytes equal to `transparent` leave the page as it was (a value outside
// 0..255 keeps none).
template <class Policy>
void put_image(Policy &p, const unsigned char *image, int minx, int maxx, int miny, int maxy,
               int transparent, const Clip &clip) {
  const ModeInfo &m = p.mode();
  const long long w = static_cast<long long>(maxx) - minx + 1;
  if (!m.graphics || !image || image_size(w, static_cast<long long>(maxy) - miny + 1) == 0) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip a = pen.area();
  const long long x0 = draw::larger<long long>(minx, a.minx);
  const long long x1 = draw::smaller<long long>(maxx, a.maxx);
  const long long y0 = draw::larger<long long>(miny, a.miny);
  const long long y1 = draw::smaller<long long>(maxy, a.maxy);
  for (long long y = y0; y <= y1; ++y)
    for (long long x = x0; x <= x1; ++x) {
      const unsigned char c = image[draw::image_at(x, y, minx, miny, w)];
      if (c != transparent) pen.plot(x, y, ink(m, c));
    }
  pen.finish();
}

// fg_drawimage: fg_drawmap's counterpart, a byte a pixel: `height` rows of
// `width` bytes from the cursor (x, y), the first row on the cursor's row
// and each next one a row above; bytes of 0 leave the page as it was.
template <class Policy>
void draw_image(Policy &p, const unsigned char *image, int width, int height, int x, int y,
                const Clip &clip) {
  const ModeInfo &m = p.mode();
  if (!m.graphics || !image || image_size(width, height) == 0) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip a = pen.area();
  const long long c0 = draw::larger<long long>(0, static_cast<long long>(a.minx) - x);
  const long long c1 = draw::smaller<long long>(width - 1, static_cast<long long>(a.maxx) - x);
  const long long r0 = draw::larger<long long>(0, static_cast<long long>(y) - a.maxy);
  const long long r1 = draw::smaller<long long>(height - 1, static_cast<long long>(y) - a.miny);
  for (long long r = r0; r <= r1; ++r)
    for (long long c = c0; c <= c1; ++c) {
      const unsigned char b = image[draw::image_at(c, r, 0, 0, width)];
      if (b) pen.plot(x + c, y - r, ink(m, b));
    }
  pen.finish();
}

// fg_print: up to `length` characters of `text` (fewer at a NUL) in the
// kit's 8x8 font, the first cell's lower-left corner at the cursor (x, y),
// only the glyphs' own pixels drawn; the cursor moves on 8 pixels a
// character. In a text mode only the cursor moves.
template <class Policy>
void print(Policy &p, const char *text, int length, int &x, int y, const Clip &clip) {
  if (!text) return;
  const bool graphics = p.mode().graphics;
  draw::Pen<Policy> pen(p, clip);
  const Clip a = pen.area();
  for (int i = 0; i < length && text[i] != '\0'; ++i) {
    const long long x0 = x, y0 = static_cast<long long>(y) - 7;
    if (graphics && x0 + 7 >= a.minx && x0 <= a.maxx && y0 + 7 >= a.miny && y0 <= a.maxy) {
      const uint8_t *glyph = kFont8x8[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r)
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[r] & (0x80u >> bit)) pen.point(x0 + bit, y0 + r);
    }
    x = x0 + 8 <= kLastColumn ? static_cast<int>(x0 + 8) : kLastColumn;
  }
  if (graphics) pen.finish();
}

}  // namespace kit

#endif
