// The drawing and copy rules, written once for every build: which pixels an
// operation sets, where it is clipped, how the cursors move on. Each build
// draws them through a policy of its own over its page memory: the emulated
// adapter over arrays in memory (src/adapter.cpp), the DOS kit over video
// memory and the graphics controller (dos/fg_draw.cpp).
//
// A plotting policy is a class with these members; the rules call the
// drawing ones with coordinates on the page only, and ask nothing back:
//   const ModeInfo &mode() const;           the mode in force
//   void span(int minx, int maxx, int y);   pixels minx..maxx of row y take the ink
//   void point(int x, int y);               one pixel takes the ink
//   void wrote(int miny, int maxy);         the operation wrote in rows miny..maxy
//   void drew();                            the operation drew on the page, whether
//                                           or not any pixel landed on it
// A copying policy, for copies from one page (the source) to another or the
// same (the destination), has mode(), wrote() and drew(), which speak of the
// destination, and
//   void copy(int x, int y, int newx, int newy, int width);
//                       width pixels of row y from column x of the source to
//                       row newy from column newx of the destination, read
//                       whole before any is written; in a planar mode x,
//                       newx and width are whole 8-pixel columns
//
// The rules of points, lines, polygons, ellipses, flood fills, images and
// text at a pixel position are in core/shapes.h, over two members more (a
// pixel's read, and a pixel in a colour of its own); a policy gains a
// member only for what its memory does faster than pixels or cannot do
// through them.
#ifndef KIT_CORE_DRAW_H
#define KIT_CORE_DRAW_H

#include <stddef.h>
#include <stdint.h>

#include "core/font8x8.h"
#include "core/modes.h"

namespace kit {

// A region of the page, inclusive on every side.
struct Clip {
  int minx, maxx, miny, maxy;
};

inline constexpr Clip whole_page(const ModeInfo &mode) {
  return {0, mode.width - 1, 0, mode.height - 1};
}

// No clipping region: the page's own edges alone.
inline constexpr Clip kNoClip = {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};

// The last column the text cursor reaches: it stops there instead of
// wrapping round.
inline constexpr int kLastColumn = static_cast<int>(~0u >> 1);

inline constexpr int next_column(int column) { return column < kLastColumn ? column + 1 : column; }

namespace draw {

template <class T>
constexpr T larger(T a, T b) {
  return a > b ? a : b;
}
template <class T>
constexpr T smaller(T a, T b) {
  return a < b ? a : b;
}

// Rows miny..maxy, taken to the page, are reported written when any is left.
template <class Policy>
void wrote_rows(Policy &p, long long miny, long long maxy) {
  miny = larger(miny, 0LL);
  maxy = smaller(maxy, p.mode().height - 1LL);
  if (miny <= maxy) p.wrote(static_cast<int>(miny), static_cast<int>(maxy));
}

// One pixel, dropped when it lies off the page or outside `clip`.
template <class Policy>
void point_on_page(Policy &p, long long x, long long y, const Clip &clip = kNoClip) {
  if (x < 0 || y < 0 || x >= p.mode().width || y >= p.mode().height) return;
  if (x < clip.minx || x > clip.maxx || y < clip.miny || y > clip.maxy) return;
  p.point(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace draw

// fg_rect, and each edge of fg_box: a filled rectangle, clipped to `clip`
// and to the page. An operation that leaves nothing on the page draws
// nothing at all.
template <class Policy>
void fill(Policy &p, int minx, int maxx, int miny, int maxy, const Clip &clip) {
  const ModeInfo &m = p.mode();
  if (!m.graphics) return;
  const Clip page = whole_page(m);
  minx = draw::larger(draw::larger(minx, clip.minx), page.minx);
  maxx = draw::smaller(draw::smaller(maxx, clip.maxx), page.maxx);
  miny = draw::larger(draw::larger(miny, clip.miny), page.miny);
  maxy = draw::smaller(draw::smaller(maxy, clip.maxy), page.maxy);
  if (minx > maxx || miny > maxy) return;
  for (int y = miny; y <= maxy; ++y) p.span(minx, maxx, y);
  p.wrote(miny, maxy);
  p.drew();
}

// fg_box: four edges one pixel thick, each clipped to `clip`.
template <class Policy>
void outline(Policy &p, int minx, int maxx, int miny, int maxy, const Clip &clip) {
  if (minx > maxx || miny > maxy) return;
  fill(p, minx, maxx, miny, miny, clip);
  fill(p, minx, maxx, maxy, maxy, clip);
  fill(p, minx, minx, miny, maxy, clip);
  fill(p, maxx, maxx, miny, maxy, clip);
}

// fg_drawmap: `height` rows of `width` bytes from the cursor (x, y), the
// first row on the cursor's row and each next one a row above; bit 7 of a
// byte is its leftmost pixel, x is not rounded to a byte, and clear bits
// leave the page alone; pixels outside `clip` are dropped.
template <class Policy>
void draw_map(Policy &p, const unsigned char *map, int width, int height, int x, int y,
              const Clip &clip = kNoClip) {
  const ModeInfo &m = p.mode();
  if (!m.graphics || !map || width <= 0 || height <= 0) return;
  for (int row = 0; row < height; ++row) {
    const long long py = static_cast<long long>(y) - row;
    if (py < 0 || py >= m.height) continue;
    for (int b = 0; b < width; ++b) {
      const unsigned bits = map[static_cast<size_t>(row) * width + b];
      for (int bit = 0; bit < 8; ++bit)
        if (bits & (0x80u >> bit)) draw::point_on_page(p, x + 8LL * b + bit, py, clip);
    }
  }
  draw::wrote_rows(p, static_cast<long long>(y) - (height - 1), y);
  p.drew();
}

// fg_text: up to `length` characters of `text` (fewer at a NUL), one 8x8
// cell of the kit's font a character from the text cursor (row, column),
// only the glyph's own pixels drawn; the cursor moves on one cell a
// character; pixels outside `clip` are dropped. In a text mode only the
// cursor moves.
template <class Policy>
void draw_text(Policy &p, const char *text, int length, int row, int &column,
               const Clip &clip = kNoClip) {
  if (!text) return;
  const ModeInfo &m = p.mode();
  if (!m.graphics) {
    for (int i = 0; i < length && text[i] != '\0'; ++i) column = next_column(column);
    return;
  }
  const long long y0 = row * 8LL;
  int drawn = 0;
  for (int i = 0; i < length && text[i] != '\0'; ++i, ++drawn) {
    const long long x0 = column * 8LL;
    // A cell wholly off the page is passed over without a look at its glyph.
    if (x0 > -8 && x0 < m.width && y0 > -8 && y0 < m.height) {
      const uint8_t *glyph = kFont8x8[static_cast<unsigned char>(text[i])];
      for (int r = 0; r < 8; ++r)
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[r] & (0x80u >> bit)) draw::point_on_page(p, x0 + bit, y0 + r, clip);
    }
    column = next_column(column);
  }
  if (drawn > 0) draw::wrote_rows(p, y0, y0 + 7);
  p.drew();
}

// fg_transfer: copies the rectangle so that (newx, newy) is its lower-left
// corner. In a planar mode x is taken to whole 8-pixel columns first, as
// the latches move a byte of each plane at once. Only source pixels on the
// page take part, and of those only the ones whose place lies on the page;
// offsets are reckoned in 64 bits, so no argument overflows them. Rows move
// from the top down, each as a whole.
template <class Policy>
void transfer(Policy &p, int minx, int maxx, int miny, int maxy, int newx, int newy) {
  const ModeInfo &m = p.mode();
  if (!m.graphics) return;
  if (m.planar) {
    minx &= ~7;
    maxx |= 7;
    newx &= ~7;
  }
  if (minx > maxx || miny > maxy) return;
  const long long max_x = m.width - 1, max_y = m.height - 1;
  const long long dx = static_cast<long long>(newx) - minx;
  const long long dy = static_cast<long long>(newy) - maxy;
  const long long sx0 = draw::larger<long long>(draw::larger(minx, 0), -dx);
  const long long sx1 = draw::smaller<long long>(draw::smaller<long long>(maxx, max_x), max_x - dx);
  if (sx0 > sx1) return;
  const long long sy0 = draw::larger<long long>(draw::larger(miny, 0), -dy);
  const long long sy1 = draw::smaller<long long>(draw::smaller<long long>(maxy, max_y), max_y - dy);
  for (long long sy = sy0; sy <= sy1; ++sy)
    p.copy(static_cast<int>(sx0), static_cast<int>(sy), static_cast<int>(sx0 + dx),
           static_cast<int>(sy + dy), static_cast<int>(sx1 - sx0 + 1));
  draw::wrote_rows(p, sy0 + dy, sy1 + dy);
  p.drew();
}

}  // namespace kit

#endif
