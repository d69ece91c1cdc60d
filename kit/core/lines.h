// Lines, dashed lines and polygons' outlines.
#ifndef KIT_CORE_LINES_H
#define KIT_CORE_LINES_H

#include <stdint.h>

#include "core/pen.h"

namespace kit {

namespace draw {

// The pixels of the line from (x0, y0) to (x1, y1), each handed to
// `each(x, y, step)` with its step from the start: one pixel a step along
// the longer axis, the other coordinate the nearest to the exact line
// (halves rounded away from the start). Only the steps whose pixel lies
// within `area` are taken, so the line's length costs nothing.
template <class Each>
void line_pixels(long long x0, long long y0, long long x1, long long y1, const Clip &area,
                 Each each) {
  if (area.minx > area.maxx || area.miny > area.maxy) return;
  const long long dx = x1 - x0, dy = y1 - y0;
  const uint64_t ax = magnitude(dx), ay = magnitude(dy);
  const bool along_x = ax >= ay;
  // The major axis: its start, its direction, and the area's range on it.
  const long long m0 = along_x ? x0 : y0;
  const long long sm = (along_x ? dx : dy) < 0 ? -1 : 1;
  const long long lo = along_x ? area.minx : area.miny, hi = along_x ? area.maxx : area.maxy;
  const uint64_t major = along_x ? ax : ay, minor = along_x ? ay : ax;
  const long long sn = (along_x ? dy : dx) < 0 ? -1 : 1;
  const long long n0 = along_x ? y0 : x0;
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
  for (long long i = first; i <= last; ++i) {
    const long long off =
        major == 0 ? 0 : static_cast<long long>(ratio(static_cast<uint64_t>(i), minor, major));
    const long long m = m0 + sm * i, n = n0 + sn * off;
    const long long x = along_x ? m : n, y = along_x ? n : m;
    if (x >= area.minx && x <= area.maxx && y >= area.miny && y <= area.maxy) each(x, y, i);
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
  draw::line_pixels(x0, y0, x1, y1, pen.area(), [&](long long x, long long y, long long step) {
    if (bits & (0x8000u >> (step & 15))) pen.point(x, y);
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
                      [&](long long x, long long y, long long) { pen.point(x, y); });
  }
  pen.finish();
}

}  // namespace kit

#endif
