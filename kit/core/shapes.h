// The drawing rules beyond rectangles, bitmaps and cell text: points and
// pixel reads, lines and dashed lines, polygons, ellipses and circles, flood
// fills, images of a byte a pixel and text at a pixel position. Written once
// for every build over the plotting policy of core/draw.h, which for these
// rules has two members more:
//   uint8_t get(int x, int y);              the palette index of a pixel
//   void plot(int x, int y, uint8_t index); one pixel takes that index, not
//                                           the ink
// Every rule here is clipped to a clipping region and to the page, reckons
// in 64 bits so that no int argument overflows it, and loops only over what
// lies on the page, so that a line or a shape far larger than the page
// costs no more than one across it.
#ifndef KIT_CORE_SHAPES_H
#define KIT_CORE_SHAPES_H

#include <stddef.h>
#include <stdint.h>

#include "core/draw.h"

namespace kit {

namespace draw {

// The part of the page inside `clip`; empty (min > max) when none is.
inline Clip visible(const ModeInfo &m, const Clip &clip) {
  return {larger(clip.minx, 0), smaller(clip.maxx, m.width - 1), larger(clip.miny, 0),
          smaller(clip.maxy, m.height - 1)};
}

// Draws through a policy, pixel by pixel or a span at a time, within a
// clipping region: what lies outside it is dropped. finish() reports the
// rows written and the drawing, once, and only when a pixel landed.
template <class Policy>
class Pen {
 public:
  Pen(Policy &p, const Clip &clip) : p_(p), v_(visible(p.mode(), clip)) {}
  Pen(const Pen &) = delete;
  Pen &operator=(const Pen &) = delete;

  const Clip &area() const { return v_; }
  bool inside(long long x, long long y) const {
    return x >= v_.minx && x <= v_.maxx && y >= v_.miny && y <= v_.maxy;
  }
  void point(long long x, long long y) {
    if (!inside(x, y)) return;
    p_.point(static_cast<int>(x), static_cast<int>(y));
    rows(y);
  }
  void plot(long long x, long long y, uint8_t index) {
    if (!inside(x, y)) return;
    p_.plot(static_cast<int>(x), static_cast<int>(y), index);
    rows(y);
  }
  void span(long long minx, long long maxx, long long y) {
    if (y < v_.miny || y > v_.maxy) return;
    minx = larger<long long>(minx, v_.minx);
    maxx = smaller<long long>(maxx, v_.maxx);
    if (minx > maxx) return;
    p_.span(static_cast<int>(minx), static_cast<int>(maxx), static_cast<int>(y));
    rows(y);
  }
  void finish() {
    if (miny_ > maxy_) return;
    p_.wrote(static_cast<int>(miny_), static_cast<int>(maxy_));
    p_.drew();
  }

 private:
  void rows(long long y) {
    miny_ = smaller(miny_, y);
    maxy_ = larger(maxy_, y);
  }

  Policy &p_;
  Clip v_;
  long long miny_ = 1LL << 40, maxy_ = -(1LL << 40);
};

// a * b / c rounded half up, for a and b below 2^32 and c above 0: the
// product fits 64 bits unsigned, and the rounding needs no more.
inline uint64_t ratio(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t n = a * b;
  const uint64_t q = n / c, r = n % c;
  return r >= c - r ? q + 1 : q;
}

inline uint64_t magnitude(long long v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : v; }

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
  return static_cast<int>(draw::ratio(static_cast<uint64_t>(rr), 4ULL * m.height,
                                      3ULL * m.width));
}

// fg_point: one pixel in the ink.
template <class Policy>
void point(Policy &p, int x, int y, const Clip &clip) {
  if (!p.mode().graphics) return;
  draw::Pen<Policy> pen(p, clip);
  pen.point(x, y);
  pen.finish();
}

// fg_getpixel: a pixel's palette index on the page; 0 off it.
template <class Policy>
int get_pixel(Policy &p, int x, int y) {
  const ModeInfo &m = p.mode();
  if (!m.graphics || x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
  return p.get(x, y);
}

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

// --- flood fill ---------------------------------------------------------------

// The fill keeps a mark a pixel of the largest page, a bit each, and a
// stack of rows still to look along; neither comes from a heap. A page
// larger than the marks hold fills nothing (core_shapes_test checks that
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

// --- images of a byte a pixel -------------------------------------------------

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
      image[static_cast<size_t>(y - miny) * static_cast<size_t>(w) + static_cast<size_t>(x - minx)] =
          p.get(static_cast<int>(x), static_cast<int>(y));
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
  const long long x0 = draw::larger<long long>(minx, a.minx), x1 = draw::smaller<long long>(maxx, a.maxx);
  const long long y0 = draw::larger<long long>(miny, a.miny), y1 = draw::smaller<long long>(maxy, a.maxy);
  for (long long y = y0; y <= y1; ++y)
    for (long long x = x0; x <= x1; ++x) {
      const unsigned char c =
          image[static_cast<size_t>(y - miny) * static_cast<size_t>(w) + static_cast<size_t>(x - minx)];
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
      const unsigned char b = image[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)];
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
