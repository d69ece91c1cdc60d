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
// The stack of the kit's own adapter, where half a megabyte is no object: a
// maze of a whole 640x480 page fills without a pass over the page, which an
// 8192-entry stack did not hold.
inline constexpr int kLargeFillStack = 65536;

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
  // Marks first..last, whole bytes at a time between the ends.
  void set_run(uint32_t first, uint32_t last) {
    while (first <= last && (first & 7)) set(first++);
    while (first + 7 <= last) {
      bits[first >> 3] = 0xFF;
      first += 8;
    }
    while (first <= last) set(first++);
  }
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

// Row y to look along from l to r, beside a run of row y - dy (dy 0: a
// seed, with rows on both sides to look along).
struct FillEntry {
  int16_t y, l, r, dy;
};

// The stack of rows still to look along, in memory of the program's own.
struct FillStack {
  FillEntry *entries;
  int capacity;
  void put(int i, const FillEntry &e) { entries[i] = e; }
  FillEntry get(int i) const { return entries[i]; }
};

template <class Policy, class Stack>
void flood_with(Policy &p, Stack &stack, int sx, int sy, bool bounded, int border,
                const Clip &clip);

}  // namespace draw

// fg_flood (`bounded` false): the pixels of the seed's colour joined to the
// seed through pixels of that colour, left, right, above or below, take the
// ink. fg_paint (`bounded` true): the pixels joined to the seed through
// pixels not of `border`'s colour take it. Both stay within the clipping
// region; a seed outside it fills nothing.
//
// A span fill: runs of a row are filled whole, and a stack of `Stack`
// entries keeps the rows still to look along, each with the run beside it
// it came from and the way it goes on. A row is looked along only where it
// lies beside that run, and the row the run came from only where the new
// run reaches past it, so that each pixel is looked at about once. When
// the stack is full, what would go on it is dropped and the fill makes one
// more pass when the stack runs empty: a look over the region for a pixel
// still to fill beside one filled, from which it goes on. The marks tell
// the pixels this fill set from pixels that were of the ink before, so a
// pass starts only from the filled region and the fill ends with exactly
// the region filled, however small the stack. Where the fill paints over
// its colour with another (fg_flood in another ink), a pixel filled is
// closed by its colour alone, and the marks are only written.
//
// The stack holds `Stack` entries of the rule's own, static as the marks
// are (the DOS build's stack is small). A policy may keep it itself, in
// memory the rule cannot name, as the marks: a member fill_stack() then
// answers an object with FillStack's members.
template <int Stack = kFillStack, class Policy>
void flood(Policy &p, int sx, int sy, bool bounded, int border, const Clip &clip) {
  if constexpr (requires { p.fill_stack(); }) {
    auto kept = p.fill_stack();
    draw::flood_with(p, kept, sx, sy, bounded, border, clip);
  } else {
    static draw::FillEntry own[Stack];
    draw::FillStack stack{own, Stack};
    draw::flood_with(p, stack, sx, sy, bounded, border, clip);
  }
}

namespace draw {

template <class Policy, class Stack>
void flood_with(Policy &p, Stack &stack, int sx, int sy, bool bounded, int border,
                const Clip &clip) {
  const ModeInfo &m = p.mode();
  if (!m.graphics || static_cast<long long>(m.width) * m.height > kMaxFillPixels) return;
  draw::Pen<Policy> pen(p, clip);
  const Clip v = pen.area();
  if (!pen.inside(sx, sy)) return;
  const uint8_t target = bounded ? ink(m, border) : p.get(sx, sy);
  // Whether a pixel filled may still look open by its colour: always in
  // fg_paint, and in fg_flood when the ink is the colour filled over, which
  // the first run's pixel tells once drawn.
  bool test_marks = bounded, told = bounded;
  const int width = m.width;
  auto marks = draw::fill_marks(p);
  if (!marks.ok()) return;
  // Only the region's rows are cleared.
  marks.clear(static_cast<uint32_t>(v.miny) * width >> 3,
              (static_cast<uint32_t>(v.maxy + 1) * width + 7) >> 3);
  auto marked = [&](int x, int y) { return marks.test(static_cast<uint32_t>(y) * width + x); };
  auto mark = [&](int l, int r, int y) {
    const uint32_t row = static_cast<uint32_t>(y) * width;
    if constexpr (requires { marks.set_run(row, row); }) {
      marks.set_run(row + l, row + r);
    } else {
      for (int i = l; i <= r; ++i) marks.set(row + i);
    }
  };
  auto open = [&](int x, int y) {
    if (test_marks && marked(x, y)) return false;
    const uint8_t c = p.get(x, y);
    return bounded ? c != target : c == target;
  };
  // The last open pixel from open pixel x of row y going by step (1 or -1)
  // no further than column end. Where the colour alone tells, the loop
  // reads the colour alone: from the row's bytes where the policy's memory
  // keeps a byte a pixel and says so by a member row_bytes(y).
  auto reach = [&](int x, int y, int step, int end) {
    if (test_marks) {
      while (x != end && open(x + step, y)) x += step;
    } else if constexpr (requires { p.row_bytes(y); }) {
      const uint8_t *row = p.row_bytes(y), t = target;
      if (bounded) {
        while (x != end && row[x + step] != t) x += step;
      } else {
        while (x != end && row[x + step] == t) x += step;
      }
    } else {
      const uint8_t t = target;
      if (bounded) {
        while (x != end && p.get(x + step, y) != t) x += step;
      } else {
        while (x != end && p.get(x + step, y) == t) x += step;
      }
    }
    return x;
  };
  using Entry = FillEntry;
  const int capacity = stack.capacity;
  int depth = 0;
  bool dropped = false;
  auto push = [&](int y, int l, int r, int dy) {
    if (y < v.miny || y > v.maxy) return;
    if (depth == capacity) {
      dropped = true;
      return;
    }
    stack.put(depth++, {static_cast<int16_t>(y), static_cast<int16_t>(l), static_cast<int16_t>(r),
                        static_cast<int16_t>(dy)});
  };
  auto run = [&](const Entry &e) {
    const int y = e.y;
    for (int x = e.l; x <= e.r; ++x) {
      if (!open(x, y)) continue;
      // Only a run from the entry's first pixel can reach left of it: any
      // other has a closed pixel on its left.
      int a = x, b = x;
      if (x == e.l) a = reach(x, y, -1, v.minx);
      b = reach(x, y, 1, v.maxx);
      mark(a, b, y);
      pen.span(a, b, y);
      if (!told) {
        told = true;
        test_marks = p.get(a, y) == target;
      }
      if (e.dy == 0) {
        push(y - 1, a, b, -1);
        push(y + 1, a, b, 1);
      } else {
        push(y + e.dy, a, b, e.dy);
        if (a < e.l) push(y - e.dy, a, e.l - 1, -e.dy);
        if (b > e.r) push(y - e.dy, e.r + 1, b, -e.dy);
      }
      x = b + 1;
    }
  };
  auto drain = [&] {
    while (depth > 0) {
      const Entry e = stack.get(--depth);
      run(e);
    }
  };
  push(sy, sx, sx, 0);
  for (;;) {
    drain();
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
          push(y, x, x, 0);
          // Full: fill from what it holds, then look again.
          if (depth == capacity) drain();
        }
      }
  }
  pen.finish();
}

}  // namespace draw

}  // namespace kit

#endif
