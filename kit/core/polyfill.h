// Filled polygons.
#ifndef KIT_CORE_POLYFILL_H
#define KIT_CORE_POLYFILL_H

#include <stdint.h>

#include "core/lines.h"
#include "core/pen.h"

namespace kit {

// fg_polyfill: the polygon's inside by the even-odd rule, its outline
// included. A row y crosses an edge when y lies from the edge's upper end
// up to but not at its lower end; between the first and second crossing of
// a row, the third and fourth and so on, the pixels from the nearest to the
// one crossing to the nearest to the next are filled. The crossings are
// taken in order one at a time, so no list of them is kept.
template <class Policy>
void polyfill(Policy &p, const int *xy, int n, const Clip &clip) {
  if (!p.mode().graphics || !xy || n <= 0) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip &v = pen.area();
  if (v.minx <= v.maxx && v.miny <= v.maxy) {
    long long top = xy[1], bottom = xy[1];
    for (int i = 1; i < n; ++i) {
      top = draw::smaller<long long>(top, xy[2 * i + 1]);
      bottom = draw::larger<long long>(bottom, xy[2 * i + 1]);
    }
    top = draw::larger<long long>(top, v.miny);
    bottom = draw::smaller<long long>(bottom, v.maxy);
    // Where edge i crosses row y, or false.
    auto crossing = [&](int i, long long y, long long &x) {
      const int j = i + 1 < n ? i + 1 : 0;
      long long x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
      if (y0 > y1) {
        long long t = x0; x0 = x1; x1 = t;
        t = y0; y0 = y1; y1 = t;
      }
      if (y < y0 || y >= y1) return false;
      const uint64_t off = draw::ratio(static_cast<uint64_t>(y - y0), draw::magnitude(x1 - x0),
                                       static_cast<uint64_t>(y1 - y0));
      x = x1 >= x0 ? x0 + static_cast<long long>(off) : x0 - static_cast<long long>(off);
      return true;
    };
    for (long long y = top; y <= bottom; ++y) {
      // The next crossing after (px, pi) in the order of x, then of edge.
      long long px = 0, start = 0;
      int pi = -1;
      bool open = false;
      for (;;) {
        long long bx = 0;
        int bi = -1;
        for (int i = 0; i < n; ++i) {
          long long x;
          if (!crossing(i, y, x)) continue;
          const bool after = pi < 0 || x > px || (x == px && i > pi);
          const bool before = bi < 0 || x < bx || (x == bx && i < bi);
          if (after && before) {
            bx = x;
            bi = i;
          }
        }
        if (bi < 0) break;
        if (open) pen.span(start, bx, y);
        else start = bx;
        open = !open;
        px = bx;
        pi = bi;
      }
    }
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 < n ? i + 1 : 0;
      draw::line_pixels(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], v,
                        [&](long long x, long long y, long long) { pen.point(x, y); });
    }
  }
  pen.finish();
}

}  // namespace kit

#endif
