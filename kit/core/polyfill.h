// Filled polygons: fg_polyfill, an edge-table scan fill.
#ifndef KIT_CORE_POLYFILL_H
#define KIT_CORE_POLYFILL_H

#include <stdint.h>

#include "core/lines.h"
#include "core/pen.h"

namespace kit {

// The rows of the tallest page, which the edge table keeps a list for each
// of; a page taller fills by the slower rule that keeps none
// (core_polyfill_test checks that every mode fits).
inline constexpr int kPolyRows = 480;
// The kit's own working storage, for a policy that has none to lend: 9 KB,
// which even the DOS program's one segment affords. It lists up to
// kPolyListed edges by their first rows and keeps kPolyActive of them on a
// row's list; a polygon of more edges, or with more on one row, fills the
// rows past that by the rule that gathers each row's crossings afresh, into
// the same storage.
inline constexpr int kPolyListed = 1024;
inline constexpr int kPolyActive = 80;

namespace draw {

// An edge on the row being filled. It crosses the row at x + r / d, the
// remainder r from 0 to d - 1, d being the edge's height; from one row to
// the next the crossing moves by q + s / d. key is twice the crossing's
// whole part, plus one when a fraction is left: ordered as the crossings
// are, and two crossings of one key fill the same pixels, so ties need no
// exact comparison.
struct PolyEdge {
  int32_t key, x, q, last;
  uint32_t r, s, d, unused;
};

// Working storage: two lists of `capacity` edges on the row (the one being
// filled, and the next row's being merged), and for each of `listed` edges
// the next one whose first row is its own.
struct PolyScratch {
  PolyEdge *active, *merged;
  int32_t *next;
  int capacity, listed;
};

struct PolyStorage {
  PolyEdge active[kPolyActive], merged[kPolyActive];
  int32_t next[kPolyListed];
};
inline PolyStorage g_poly_storage;
// The first edge of each row's list.
inline int32_t g_poly_heads[kPolyRows];

// A policy may lend storage for a polygon of n edges through a member
// poly_scratch(n), as much as it has; otherwise the kit's own is used.
template <class Policy>
PolyScratch poly_scratch(Policy &p, int n) {
  if constexpr (requires { p.poly_scratch(n); }) return p.poly_scratch(n);
  else
    return {g_poly_storage.active, g_poly_storage.merged, g_poly_storage.next, kPolyActive,
            kPolyListed};
}

// Edge i of the polygon from its upper end (x0, y0) to its lower (x1, y1),
// or false for a level one, which crosses no row.
inline bool edge_ends(const int *xy, int n, int i, long long &x0, long long &y0, long long &x1,
                      long long &y1) {
  const int j = i + 1 < n ? i + 1 : 0;
  x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
  if (y0 == y1) return false;
  if (y0 > y1) {
    long long t = x0;
    x0 = x1;
    x1 = t;
    t = y0;
    y0 = y1;
    y1 = t;
  }
  return true;
}

// a / b and its remainder for b above 0, the quotient rounded down, so the
// remainder lies from 0 to b - 1. Both are differences of two ints, so
// their magnitudes fit 32 bits unsigned and the division is of 32 bits.
inline void floor_divide(long long a, long long b, long long &q, long long &r) {
  const uint32_t ua = static_cast<uint32_t>(magnitude(a)), ub = static_cast<uint32_t>(b);
  q = ua / ub;
  r = ua % ub;
  if (a < 0) {
    q = -q;
    r = -r;
  }
  if (r < 0) {
    --q;
    r += b;
  }
}

// The edge's crossing of row y, which lies from y0 to y1 - 1: x + r / d.
inline void crossing(long long x0, long long y0, long long x1, long long y1, long long y,
                     long long &x, uint64_t &r) {
  const uint64_t d = static_cast<uint64_t>(y1 - y0), t = static_cast<uint64_t>(y - y0);
  const uint64_t w = magnitude(x1 - x0);
  // t, w and d are below 2^32 and t is at most d, so t * w / d is at most
  // w; below 2^16 each, as on any page, 32 bits hold the product.
  uint32_t q, rem;
  if (t < 0x10000 && w < 0x10000) {
    const uint32_t num = static_cast<uint32_t>(t * w), d32 = static_cast<uint32_t>(d);
    q = num / d32;
    rem = num % d32;
  } else {
    q = mul_div(static_cast<uint32_t>(t), static_cast<uint32_t>(w), static_cast<uint32_t>(d), rem);
  }
  if (x1 >= x0) {
    x = x0 + static_cast<long long>(q);
    r = rem;
  } else {
    x = x0 - static_cast<long long>(q) - (rem != 0);
    r = rem != 0 ? d - rem : 0;
  }
}

// The key of a crossing x + (r != 0) / 2 within the area's columns: one
// left of the area stands for any further left, one right of it for any
// further right, which fill alike.
inline int32_t crossing_key(long long x, bool fraction, const Clip &v) {
  if (x < v.minx - 1LL) return 2 * (v.minx - 1);
  if (x > v.maxx) return 2 * (v.maxx + 1);
  return static_cast<int32_t>(2 * x + fraction);
}

// The pixels of row y from crossing key a to crossing key b: those whose
// centres lie from the one crossing to the other.
template <class Policy>
void fill_between(Pen<Policy> &pen, int32_t a, int32_t b, long long y) {
  pen.span((a + 1) >> 1, b >> 1, y);
}

inline void swap_edges(PolyEdge &a, PolyEdge &b) {
  const PolyEdge t = a;
  a = b;
  b = t;
}

// Sorts edges by key in place: by insertion while the list is nearly in
// order, as from one row to the next it is, and by heap sort once it
// proves not to be, so that no list costs more than n log n.
inline void sort_edges(PolyEdge *e, int n) {
  long long moves = 0;
  const long long budget = 4LL * n + 64;
  for (int i = 1; i < n && moves <= budget; ++i) {
    const PolyEdge t = e[i];
    int j = i;
    for (; j > 0 && e[j - 1].key > t.key; --j) e[j] = e[j - 1];
    moves += i - j;
    e[j] = t;
  }
  if (moves <= budget) return;
  auto sift = [&](int root, int end) {
    for (;;) {
      int child = 2 * root + 1;
      if (child >= end) return;
      if (child + 1 < end && e[child + 1].key > e[child].key) ++child;
      if (e[root].key >= e[child].key) return;
      swap_edges(e[root], e[child]);
      root = child;
    }
  };
  for (int i = n / 2 - 1; i >= 0; --i) sift(i, n);
  for (int end = n - 1; end > 0; --end) {
    swap_edges(e[0], e[end]);
    sift(0, end);
  }
}

// Sorts n keys in place, by heap sort: a row's crossings gathered in the
// order of the polygon's edges are in no order at all.
inline void sort_keys(int32_t *k, int n) {
  auto sift = [&](int root, int end) {
    const int32_t v = k[root];
    for (;;) {
      int child = 2 * root + 1;
      if (child >= end) break;
      if (child + 1 < end && k[child + 1] > k[child]) ++child;
      if (v >= k[child]) break;
      k[root] = k[child];
      root = child;
    }
    k[root] = v;
  };
  for (int i = n / 2 - 1; i >= 0; --i) sift(i, n);
  for (int end = n - 1; end > 0; --end) {
    const int32_t t = k[0];
    k[0] = k[end];
    k[end] = t;
    sift(0, end);
  }
}

template <class Policy>
void select_fill(Pen<Policy> &pen, const int *xy, int n, long long top, long long bottom);

// The fill with room for `room` keys and no edge kept from row to row: each
// row's crossings gathered, sorted and filled between; a row of more
// crossings than that fills by the rule that keeps nothing.
template <class Policy>
void row_fill(Pen<Policy> &pen, const int *xy, int n, long long top, long long bottom,
              int32_t *keys, int room) {
  const Clip &v = pen.area();
  for (long long y = top; y <= bottom; ++y) {
    int k = 0;
    for (int i = 0; i < n; ++i) {
      // The rows an edge crosses, told apart in int before anything wider.
      const int j = i + 1 < n ? i + 1 : 0;
      const int ya = xy[2 * i + 1], yb = xy[2 * j + 1];
      if (ya < yb ? (y < ya || y >= yb) : (y < yb || y >= ya)) continue;
      if (k == room) break;
      long long x0, y0, x1, y1, x;
      uint64_t r;
      edge_ends(xy, n, i, x0, y0, x1, y1);
      crossing(x0, y0, x1, y1, y, x, r);
      keys[k++] = crossing_key(x, r != 0, v);
    }
    if (k == room) {
      select_fill(pen, xy, n, y, y);
      continue;
    }
    sort_keys(keys, k);
    for (int a = 0; a + 1 < k; a += 2) fill_between(pen, keys[a], keys[a + 1], y);
  }
}

// The fill through storage that holds every edge on the page's rows
// top..bottom: the edges listed by their first row there, and row by row
// the list of those crossing it kept in order of their crossings, each
// moved on by adds alone.
template <class Policy>
void scan_fill(Pen<Policy> &pen, const int *xy, int n, long long top, long long bottom,
               const PolyScratch &s) {
  const Clip &v = pen.area();
  int32_t *heads = g_poly_heads;
  for (long long y = top; y <= bottom; ++y) heads[y - top] = -1;
  for (int i = n - 1; i >= 0; --i) {
    long long x0, y0, x1, y1;
    if (!edge_ends(xy, n, i, x0, y0, x1, y1) || y0 > bottom || y1 <= top) continue;
    const long long first = larger(y0, top);
    s.next[i] = heads[first - top];
    heads[first - top] = i;
  }
  PolyEdge *active = s.active, *merged = s.merged;
  int count = 0;
  for (long long y = top; y <= bottom; ++y) {
    // More edges on the row than the lists hold: the rest row by row, the
    // first list's storage holding the keys.
    int starting = 0;
    for (int i = heads[y - top]; i >= 0; i = s.next[i]) ++starting;
    if (count + starting > s.capacity) {
      row_fill(pen, xy, n, y, bottom, reinterpret_cast<int32_t *>(s.active),
               static_cast<int>(s.capacity * (sizeof(PolyEdge) / sizeof(int32_t))));
      return;
    }
    // The edges still crossing, moved on to this row, keep their order but
    // where two crossed between the rows.
    int kept = 0;
    for (int k = 0; k < count; ++k) {
      PolyEdge e = active[k];
      if (e.last < y) continue;
      e.x += e.q;
      if (e.r >= e.d - e.s) {
        ++e.x;
        e.r -= e.d - e.s;
      } else {
        e.r += e.s;
      }
      e.key = crossing_key(e.x, e.r != 0, v);
      active[kept++] = e;
    }
    sort_edges(active, kept);
    // The edges that start on this row, in order, merged in.
    int added = 0;
    for (int i = heads[y - top]; i >= 0; i = s.next[i]) {
      long long x0, y0, x1, y1, x, q, rem;
      uint64_t r;
      edge_ends(xy, n, i, x0, y0, x1, y1);
      crossing(x0, y0, x1, y1, y, x, r);
      floor_divide(x1 - x0, y1 - y0, q, rem);
      PolyEdge &e = merged[kept + added++];
      e.x = static_cast<int32_t>(x);
      e.r = static_cast<uint32_t>(r);
      e.d = static_cast<uint32_t>(y1 - y0);
      e.q = static_cast<int32_t>(q);
      e.s = static_cast<uint32_t>(rem);
      e.last = static_cast<int32_t>(smaller(y1 - 1, bottom));
      e.key = crossing_key(x, r != 0, v);
    }
    if (added > 0) {
      PolyEdge *fresh = merged + kept;
      sort_edges(fresh, added);
      // From the front: the next place written lies before the new edges
      // still to read.
      int a = 0, b = 0;
      for (int out = 0; out < kept + added; ++out) {
        if (b == added || (a < kept && active[a].key <= fresh[b].key)) merged[out] = active[a++];
        else merged[out] = fresh[b++];
      }
      PolyEdge *t = active;
      active = merged;
      merged = t;
    }
    count = kept + added;
    for (int k = 0; k + 1 < count; k += 2) fill_between(pen, active[k].key, active[k + 1].key, y);
  }
}

// The same fill with no storage: each row's crossings found one after the
// other, the next the least of the keys after the last (ties in the order
// of the edges).
template <class Policy>
void select_fill(Pen<Policy> &pen, const int *xy, int n, long long top, long long bottom) {
  const Clip &v = pen.area();
  for (long long y = top; y <= bottom; ++y) {
    int32_t pk = 0, start = 0;
    int pi = -1;
    bool open = false;
    for (;;) {
      int32_t bk = 0;
      int bi = -1;
      for (int i = 0; i < n; ++i) {
        long long x0, y0, x1, y1, x;
        uint64_t r;
        if (!edge_ends(xy, n, i, x0, y0, x1, y1) || y < y0 || y >= y1) continue;
        crossing(x0, y0, x1, y1, y, x, r);
        const int32_t k = crossing_key(x, r != 0, v);
        const bool after = pi < 0 || k > pk || (k == pk && i > pi);
        const bool before = bi < 0 || k < bk || (k == bk && i < bi);
        if (after && before) {
          bk = k;
          bi = i;
        }
      }
      if (bi < 0) break;
      if (open) fill_between(pen, start, bk, y);
      else start = bk;
      open = !open;
      pk = bk;
      pi = bi;
    }
  }
}

}  // namespace draw

// fg_polyfill: the polygon's inside by the even-odd rule, and its outline,
// the pixels of fg_polygon. A row y crosses an edge when y lies from the
// edge's upper end up to but not at its lower end; between the first and
// second crossing of a row, the third and fourth and so on, the pixels
// whose centres lie from the one crossing to the other are filled, so that
// every pixel filled lies within the polygon or on its outline.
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
    if (top <= bottom) {
      const draw::PolyScratch s = draw::poly_scratch(p, n);
      if (n <= s.listed && bottom - top < kPolyRows) {
        draw::scan_fill(pen, xy, n, top, bottom, s);
      } else {
        draw::row_fill(pen, xy, n, top, bottom, reinterpret_cast<int32_t *>(s.active),
                       static_cast<int>(s.capacity * (sizeof(draw::PolyEdge) / sizeof(int32_t))));
      }
    }
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 < n ? i + 1 : 0;
      draw::line_pixels(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], v,
                        [&](int x, int y, long long) { pen.point_within(x, y); });
    }
  }
  pen.finish();
}

}  // namespace kit

#endif
