// What every shape of core/shapes.h draws through: the visible part of the
// page, the pen that clips to it and reports the rows written, the 64-bit
// ratio the rules round by, and the single pixel's write and read.
#ifndef KIT_CORE_PEN_H
#define KIT_CORE_PEN_H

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
    rows(static_cast<int>(y));
  }
  // A pixel the caller knows lies within the area: the lines' every pixel,
  // so kept inline even where the build weighs size first.
  [[gnu::always_inline]] void point_within(int x, int y) {
    p_.point(x, y);
    rows(y);
  }
  void plot(long long x, long long y, uint8_t index) {
    if (!inside(x, y)) return;
    p_.plot(static_cast<int>(x), static_cast<int>(y), index);
    rows(static_cast<int>(y));
  }
  void span(long long minx, long long maxx, long long y) {
    if (y < v_.miny || y > v_.maxy) return;
    minx = larger<long long>(minx, v_.minx);
    maxx = smaller<long long>(maxx, v_.maxx);
    if (minx > maxx) return;
    p_.span(static_cast<int>(minx), static_cast<int>(maxx), static_cast<int>(y));
    rows(static_cast<int>(y));
  }
  void finish() {
    if (miny_ > maxy_) return;
    p_.wrote(miny_, maxy_);
    p_.drew();
  }

 private:
  // Rows on the page, so in int.
  [[gnu::always_inline]] void rows(int y) {
    if (y < miny_) miny_ = y;
    if (y > maxy_) maxy_ = y;
  }

  Policy &p_;
  Clip v_;
  int miny_ = 1 << 30, maxy_ = -(1 << 30);
};

// a * b / c rounded half up, for a and b below 2^32 and c above 0: the
// product fits 64 bits unsigned, and the rounding needs no more.
inline uint64_t ratio(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t n = a * b;
  const uint64_t q = n / c, r = n % c;
  return r >= c - r ? q + 1 : q;
}

inline uint64_t magnitude(long long v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : v; }

// a * b / c and its remainder, for c above 0 and a quotient that fits 32
// bits (a or b at most c). On a 386, as the DOS build runs, that is the
// processor's own multiply into 64 bits and its divide of 64 bits by 32,
// where the compiler would call a division of 64 bits in software.
inline uint32_t mul_div(uint32_t a, uint32_t b, uint32_t c, uint32_t &rem) {
#if defined(__i386__) && !defined(__x86_64__)
  uint32_t q = a, r;
  asm("mull %2\n\tdivl %3" : "+a"(q), "=&d"(r) : "rm"(b), "rm"(c) : "cc");
  rem = r;
  return q;
#else
  const uint64_t n = static_cast<uint64_t>(a) * b;
  rem = static_cast<uint32_t>(n % c);
  return static_cast<uint32_t>(n / c);
#endif
}

}  // namespace draw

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

}  // namespace kit

#endif
