// Lines, dashed lines and polygons' outlines.
#ifndef KIT_CORE_LINES_H
#define KIT_CORE_LINES_H

#include <stdint.h>

#include "core/pen.h"

namespace kit {

namespace draw {

// The steps first..last of a line along its major axis (the longer one),
// from m0 a step in direction sm, the minor coordinate from n0 by sn each
// time the error term passes 2 * major: the incremental line as the
// hardware of the day drew it, adds and compares only, in the unsigned
// type U. e is 2 * (step * minor mod major) + major, less 2 * major when
// that carried, so the minor offset of a step is step * minor / major
// rounded half up. The walk ends early once the minor coordinate has left
// the area for good.
template <class U, class Each>
void line_walk(int m, int n, int sm, int sn, long long first, long long last, U e, U minor2,
               U major2, bool along_x, const Clip &area, Each each) {
  const int nlo = along_x ? area.miny : area.minx, nhi = along_x ? area.maxy : area.maxx;
  for (long long i = first;; ++i) {
    if (n >= nlo && n <= nhi) {
      if (along_x) each(m, n, i);
      else each(n, m, i);
    } else if (sn > 0 ? n > nhi : n < nlo) {
      return;
    }
    if (i == last) return;
    m += sm;
    e += minor2;
    if (e >= major2) {
      e -= major2;
      n += sn;
    }
  }
}

// The pixels of the line from (x0, y0) to (x1, y1), each handed to
// `each(x, y, step)` (x and y ints) with its step from the start: one pixel a step along
// the longer axis, the other coordinate the nearest to the exact line
// (halves rounded away from the start). Only the steps whose pixel lies
// within `area` are taken, so the line's length costs nothing. A line
// whose longer axis is under 2^15 pixels, every line of a page, reckons in
// 32 bits alone: one division where it enters the area, then adds; a longer
// one divides 64 bits by 32 once and adds in 64 bits, and divides nothing
// wider anywhere.
template <class Each>
void line_pixels(int x0, int y0, int x1, int y1, const Clip &area, Each each) {
  if (area.minx > area.maxx || area.miny > area.maxy) return;
  const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  const uint64_t ax = magnitude(dx), ay = magnitude(dy);
  const bool along_x = ax >= ay;
  // The major axis: its start, its direction, and the area's range on it.
  const long long m0 = along_x ? x0 : y0;
  const int sm = (along_x ? dx : dy) < 0 ? -1 : 1;
  const long long lo = along_x ? area.minx : area.miny, hi = along_x ? area.maxx : area.maxy;
  const uint64_t major = along_x ? ax : ay, minor = along_x ? ay : ax;
  const int sn = (along_x ? dy : dx) < 0 ? -1 : 1;
  const int n0 = along_x ? y0 : x0;
  // Steps whose major coordinate lies in lo..hi.
  long long first, last;
  if (sm > 0) {
    first = lo - m0;
    last = hi - m0;
  } else {
    first = m0 - hi;
    last = m0 - lo;
  }
  first = larger(first, 0LL);
  last = smaller(last, static_cast<long long>(major));
  if (first > last) return;
  const int m = static_cast<int>(m0 + sm * first);
  if (major == 0) {
    line_walk<uint32_t>(m, n0, sm, sn, 0, 0, 0u, 0u, 1u, along_x, area, each);
  } else if (major < (1u << 15)) {
    // Every product below 2^31.
    const uint32_t maj = static_cast<uint32_t>(major),
                   t = 2 * static_cast<uint32_t>(first) * static_cast<uint32_t>(minor) + maj;
    const int n = n0 + sn * static_cast<int>(t / (2 * maj));
    line_walk<uint32_t>(m, n, sm, sn, first, last, t % (2 * maj), 2 * static_cast<uint32_t>(minor),
                        2 * maj, along_x, area, each);
  } else {
    // first is at most major, so first * minor / major is at most minor:
    // one multiply and one divide of 32-bit numbers; then adds in 64 bits,
    // 2 * remainder + major being below 3 * 2^32.
    uint32_t rem;
    uint64_t off = mul_div(static_cast<uint32_t>(first), static_cast<uint32_t>(minor),
                           static_cast<uint32_t>(major), rem);
    uint64_t e = 2 * static_cast<uint64_t>(rem) + major;
    if (e >= 2 * major) {
      e -= 2 * major;
      ++off;
    }
    const int n = static_cast<int>(n0 + sn * static_cast<long long>(off));
    line_walk<uint64_t>(m, n, sm, sn, first, last, e, 2 * minor, 2 * major, along_x, area, each);
  }
}

}  // namespace draw

// fg_draw, fg_line and fg_dash: the line from (x0, y0) to (x1, y1), both
// ends included. With a pattern only the steps whose bit is set draw: bit
// 15 for the first pixel, then 14 and on, round again after bit 0.
template <class Policy>
void line(Policy &p, int x0, int y0, int x1, int y1, const Clip &clip, int pattern = 0xFFFF) {
  if (!p.mode().graphics) return;
  draw::Pen<Policy> pen(p, clip);
  const unsigned bits = static_cast<unsigned>(pattern) & 0xFFFFu;
  if (bits == 0) return;
  draw::line_pixels(
      x0, y0, x1, y1, pen.area(), [&](int x, int y, long long step) __attribute__((always_inline)) {
        if (bits & (0x8000u >> (step & 15))) pen.point_within(x, y);
      });
  pen.finish();
}

// fg_polygon: the lines from each vertex to the next and from the last back
// to the first. `xy` holds n pairs x, y. One vertex is a point; none, or no
// array, draws nothing.
template <class Policy>
void polygon(Policy &p, const int *xy, int n, const Clip &clip) {
  if (!p.mode().graphics || !xy || n <= 0) return;
  draw::Pen<Policy> pen(p, clip);
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 < n ? i + 1 : 0;
    draw::line_pixels(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], pen.area(),
                      [&](int x, int y, long long) { pen.point_within(x, y); });
  }
  pen.finish();
}

}  // namespace kit

#endif
