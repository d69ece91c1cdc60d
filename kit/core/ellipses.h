// Ellipses and circles, outlined and filled.
#ifndef KIT_CORE_ELLIPSES_H
#define KIT_CORE_ELLIPSES_H

#include <stdint.h>

#include "core/pen.h"

namespace kit {

namespace draw {

// Integer square root: the largest r with r * r <= v.
inline uint64_t root(uint64_t v) {
  uint64_t r = 0, bit = 1ULL << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

// Radii above this are taken as it: an ellipse of radius 16383 is already
// some 25 pages of the widest mode across, and it keeps the rule's
// products within 64 bits.
inline constexpr int kMaxRadius = 16383;

// Half the width of row dy of the ellipse of radii a and b (each 0 to
// kMaxRadius), the pixels (x, dy) with (x / (a + 1/2))^2 + (dy / (b + 1/2))^2
// <= 1; -1 for a row outside it.
inline long long half_width(long long a, long long b, long long dy) {
  if (dy < 0) dy = -dy;
  if (dy > b) return -1;
  const uint64_t A = 2 * a + 1, B = 2 * b + 1;
  const uint64_t t = A * A * (B * B - 4 * static_cast<uint64_t>(dy * dy));
  return static_cast<long long>(root(t) / (2 * B));
}

inline long long radius(int r) { return r > kMaxRadius ? kMaxRadius : r; }

}  // namespace draw

// A circle's vertical radius in a mode: its radius is in pixels across, and
// a pixel of a mode shown on the 4:3 screen is 4/width wide and 3/height
// tall, so that the circle shows round its vertical radius is
// radius * 4 * height / (3 * width), rounded: 5/6 of it in the 320x200
// modes, whose pixels are 5 wide to 6 tall; the radius itself where pixels
// are square.
inline int vertical_radius(const ModeInfo &m, int r) {
  if (r < 0 || m.width <= 0) return r;
  const long long rr = draw::radius(r);
  return static_cast<int>(draw::ratio(static_cast<uint64_t>(rr), 4ULL * m.height, 3ULL * m.width));
}

// fg_ellipse and fg_ellipsef: centre (x, y), radii a across and b down, the
// pixels (dx, dy) from the centre with (dx / (a + 1/2))^2 + (dy / (b + 1/2))^2
// <= 1; radius 0 is one pixel's width, a negative radius draws nothing. The
// outline is the filled ellipse's pixels with a neighbour above, below, left
// or right outside it, so it is closed and lies on the filled one.
template <class Policy>
void ellipse(Policy &p, int x, int y, int a, int b, bool filled, const Clip &clip) {
  if (!p.mode().graphics || a < 0 || b < 0) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip &v = pen.area();
  const long long ra = draw::radius(a), rb = draw::radius(b);
  const long long first = draw::larger<long long>(static_cast<long long>(y) - rb, v.miny);
  const long long last = draw::smaller<long long>(static_cast<long long>(y) + rb, v.maxy);
  for (long long row = first; row <= last && v.minx <= v.maxx; ++row) {
    const long long dy = row - y;
    const long long w = draw::half_width(ra, rb, dy);
    if (filled) {
      pen.span(x - w, x + w, row);
      continue;
    }
    // The widths of the rows next to it: a pixel wider than either of them
    // has a neighbour outside.
    const long long inner =
        draw::smaller(draw::half_width(ra, rb, dy - 1), draw::half_width(ra, rb, dy + 1));
    if (inner + 1 <= w) {
      pen.span(x - w, x - inner - 1, row);
      pen.span(x + inner + 1, x + w, row);
    } else {
      pen.point(x - w, row);
      pen.point(x + w, row);
    }
  }
  pen.finish();
}

// fg_circle and fg_circlef: the ellipse whose vertical radius is
// vertical_radius(mode, r), so that it shows round.
template <class Policy>
void circle(Policy &p, int x, int y, int r, bool filled, const Clip &clip) {
  ellipse(p, x, y, r, vertical_radius(p.mode(), r), filled, clip);
}

}  // namespace kit

#endif
