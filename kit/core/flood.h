// Flood fills: fg_flood and fg_paint.
#ifndef KIT_CORE_FLOOD_H
#define KIT_CORE_FLOOD_H

#include <stdint.h>

#include "core/pen.h"

namespace kit {

// The fill keeps a mark a pixel of the largest page, a bit each, and a
// stack of rows still to look along; neither comes from a heap. A page
// larger than the marks hold fills nothing (core_flood_test checks that
// every mode fits). A policy may keep the marks itself, in memory the rule
// cannot name (the DOS kit keeps them beyond its program's segment): a
// member fill_marks() then answers an object with the members of Marks.
inline constexpr long long kMaxFillPixels = 640LL * 480;
inline constexpr int kFillStack = 256;

namespace draw {

// Marks in memory of the program's own.
struct Marks {
  uint8_t *bits;
  bool ok() const { return true; }
  void clear(uint32_t first_byte, uint32_t end_byte) {
    for (uint32_t i = first_byte; i < end_byte; ++i) bits[i] = 0;
  }
  bool test(uint32_t i) const { return (bits[i >> 3] >> (i & 7)) & 1; }
  void set(uint32_t i) { bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] | 1 << (i & 7)); }
};

struct FillScratch {
  uint8_t marks[kMaxFillPixels / 8];
};
inline FillScratch g_fill_scratch;

template <class Policy>
auto fill_marks(Policy &p) {
  if constexpr (requires { p.fill_marks(); }) return p.fill_marks();
  else return Marks{g_fill_scratch.marks};
}

}  // namespace draw

// fg_flood (`bounded` false): the pixels of the seed's colour joined to the
// seed through pixels of that colour, left, right, above or below, take the
// ink. fg_paint (`bounded` true): the pixels joined to the seed through
// pixels not of `border`'s colour take it. Both stay within the clipping
// region; a seed outside it fills nothing.
//
// Runs of a row are filled whole and the rows above and below them go on a
// stack of `Stack` entries. When it is full, what would go on it is dropped
// and the fill makes one more pass when the stack runs empty: a look over
// the region for a pixel still to fill beside one filled, from which it
// goes on. The marks tell the pixels this fill set from pixels that were of
// the ink before, so a pass starts only from the filled region and the fill
// ends with exactly the region filled, however small the stack.
template <int Stack = kFillStack, class Policy>
void flood(Policy &p, int sx, int sy, bool bounded, int border, const Clip &clip) {
  const ModeInfo &m = p.mode();
  if (!m.graphics || static_cast<long long>(m.width) * m.height > kMaxFillPixels) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip v = pen.area();
  if (!pen.inside(sx, sy)) return;
  const uint8_t target = bounded ? ink(m, border) : p.get(sx, sy);
  const int width = m.width;
  auto marks = draw::fill_marks(p);
  if (!marks.ok()) return;
  // Only the region's rows are cleared.
  marks.clear(static_cast<uint32_t>(v.miny) * width >> 3,
              (static_cast<uint32_t>(v.maxy + 1) * width + 7) >> 3);
  auto marked = [&](int x, int y) { return marks.test(static_cast<uint32_t>(y) * width + x); };
  auto mark = [&](int x, int y) { marks.set(static_cast<uint32_t>(y) * width + x); };
  auto open = [&](int x, int y) {
    if (marked(x, y)) return false;
    const uint8_t c = p.get(x, y);
    return bounded ? c != target : c == target;
  };
  struct Entry {
    int16_t y, minx, maxx;
  };
  // Static, as the marks are: the DOS build's stack is small.
  static Entry stack[Stack];
  int depth = 0;
  bool dropped = false;
  auto push = [&](int y, int minx, int maxx) {
    if (y < v.miny || y > v.maxy) return;
    if (depth == Stack) {
      dropped = true;
      return;
    }
    stack[depth++] = {static_cast<int16_t>(y), static_cast<int16_t>(minx),
                      static_cast<int16_t>(maxx)};
  };
  // The runs to fill along row y from minx to maxx, each stretched as far
  // as it goes.
  auto run = [&](const Entry &e) {
    for (int x = e.minx; x <= e.maxx; ++x) {
      if (!open(x, e.y)) continue;
      int l = x, r = x;
      while (l > v.minx && open(l - 1, e.y)) --l;
      while (r < v.maxx && open(r + 1, e.y)) ++r;
      for (int i = l; i <= r; ++i) mark(i, e.y);
      pen.span(l, r, e.y);
      push(e.y - 1, l, r);
      push(e.y + 1, l, r);
      x = r;
    }
  };
  push(sy, sx, sx);
  for (;;) {
    while (depth > 0) {
      const Entry e = stack[--depth];
      run(e);
    }
    if (!dropped) break;
    dropped = false;
    // One more pass: every pixel still to fill beside a filled one.
    for (int y = v.miny; y <= v.maxy && !dropped; ++y)
      for (int x = v.minx; x <= v.maxx && !dropped; ++x) {
        // The marks first: a pixel's read costs more than theirs.
        if (marked(x, y)) continue;
        if ((x > v.minx && marked(x - 1, y)) || (x < v.maxx && marked(x + 1, y)) ||
            (y > v.miny && marked(x, y - 1)) || (y < v.maxy && marked(x, y + 1))) {
          if (!open(x, y)) continue;
          push(y, x, x);
          if (depth == Stack) {
            // Full: fill from what it holds, then look again.
            while (depth > 0) {
              const Entry e = stack[--depth];
              run(e);
            }
          }
        }
      }
  }
  pen.finish();
}

}  // namespace kit

#endif
