// fg_polyfill's rule: every pixel filled lies within the polygon or on its
// outline, and every pixel within it is filled, at half-pixel crossings and
// in random polygons alike, whatever storage the fill has: room for the
// edge table, for part of it, for none, or the kit's own.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "char_page.h"
#include "core/lines.h"
#include "core/modes.h"
#include "core/polyfill.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

// A page of a byte a pixel, 1 where drawn; a pixel off the page fails the
// test. Storage lends the fill room for `lend` edges (none when negative:
// the kit's own is used then).
class Grid {
 public:
  Grid(int width, int height)
      : mode_{99, true, width, height, 16, false}, bytes_(static_cast<size_t>(width) * height) {}
  const kit::ModeInfo &mode() const { return mode_; }
  void span(int minx, int maxx, int y) {
    for (int x = minx; x <= maxx; ++x) point(x, y);
  }
  void point(int x, int y) {
    if (x < 0 || y < 0 || x >= mode_.width || y >= mode_.height) {
      ADD_FAILURE() << "drew off the page at " << x << "," << y;
      return;
    }
    bytes_[static_cast<size_t>(y) * mode_.width + x] = 1;
  }
  void wrote(int, int) {}
  void drew() {}
  bool at(int x, int y) const { return bytes_[static_cast<size_t>(y) * mode_.width + x]; }
  std::string text() const {
    std::string s;
    for (int y = 0; y < mode_.height; ++y) {
      for (int x = 0; x < mode_.width; ++x) s += at(x, y) ? '#' : '.';
      s += '\n';
    }
    return s;
  }

 private:
  kit::ModeInfo mode_;
  std::vector<uint8_t> bytes_;
};

class Lending : public Grid {
 public:
  Lending(int width, int height, int capacity, int listed)
      : Grid(width, height),
        edges_(2 * static_cast<size_t>(capacity) + 1),
        next_(listed + 1),
        capacity_(capacity),
        listed_(listed) {}
  kit::draw::PolyScratch poly_scratch(int) {
    return {edges_.data(), edges_.data() + capacity_, next_.data(), capacity_, listed_};
  }

 private:
  std::vector<kit::draw::PolyEdge> edges_;
  std::vector<int32_t> next_;
  int capacity_, listed_;
};

// Whether pixel (x, y) lies within the polygon or on its outline, the plain
// way: on fg_polygon's pixels, on an edge exactly, or an odd count of the
// row's crossings (rows from an edge's upper end up to its lower) left of it.
std::vector<bool> inside_or_outline(const std::vector<int> &xy, int width, int height) {
  const int n = static_cast<int>(xy.size() / 2);
  Grid outline(width, height);
  kit::polygon(outline, xy.data(), n, kit::kNoClip);
  std::vector<bool> in(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool odd = false, on = outline.at(x, y);
      for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        long long x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
        if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
        if (y < y0 || y >= y1) continue;
        // The crossing x0 + (y - y0) (x1 - x0) / (y1 - y0) against x.
        const __int128 c = static_cast<__int128>(y - y0) * (x1 - x0) -
                           static_cast<__int128>(x - x0) * (y1 - y0);
        if (c == 0) on = true;
        if (c < 0) odd = !odd;
      }
      in[static_cast<size_t>(y) * width + x] = odd || on;
    }
  return in;
}

template <class Page>
std::string mismatch(const Page &page, const std::vector<bool> &want, int width, int height) {
  std::string s;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (page.at(x, y) != want[static_cast<size_t>(y) * width + x])
        s += (page.at(x, y) ? " filled outside (" : " left unfilled (") + std::to_string(x) + "," +
             std::to_string(y) + ")";
  return s;
}

// Fills the polygon every way and holds each to the plain rule: with the
// edge table's storage for every edge; for every edge listed but too few
// on a row's list, so that the fill turns to gathering each row's
// crossings part way down, into too little room for some rows; with too
// few listed, so that it gathers from the first row; with none, so that
// every row keeps nothing; and with the kit's own.
void expect_rule(const std::vector<int> &xy, int width, int height, const std::string &what) {
  const std::vector<bool> want = inside_or_outline(xy, width, height);
  const int n = static_cast<int>(xy.size() / 2);
  struct Way {
    const char *what;
    int capacity, listed;
  } ways[] = {
      {"storage for every edge", n, n},
      {"a row's list too short", 1, n},
      {"too few listed", n, n - 1},
      {"no storage", 0, 0},
  };
  for (const Way &w : ways) {
    Lending page(width, height, w.capacity, w.listed);
    kit::polyfill(page, xy.data(), n, kit::kNoClip);
    EXPECT_EQ(mismatch(page, want, width, height), "") << what << ", " << w.what;
  }
  Grid own(width, height);
  kit::polyfill(own, xy.data(), n, kit::kNoClip);
  EXPECT_EQ(mismatch(own, want, width, height), "") << what << ", the kit's own storage";
}

// Edges that cross rows' centres at half pixels, on either side of the
// polygon and drawn either way round.
TEST(CorePolyfill, HalfPixelCrossingsFillNothingOutside) {
  struct Case {
    const char *what;
    std::vector<int> xy;
  } cases[] = {
      {"left edge at x + 1/2, upward", {115, 160, 125, 160, 125, 170, 110, 170}},
      {"left edge at x + 1/2, the other way round", {110, 170, 125, 170, 125, 160, 115, 160}},
      {"right edge at x + 1/2", {110, 160, 120, 160, 125, 170, 110, 170}},
      {"both edges at halves", {114, 160, 121, 160, 124, 166, 111, 166}},
      {"a thin sliver", {110, 160, 111, 170, 112, 160}},
      {"a shallow wedge", {100, 160, 140, 162, 100, 164}},
  };
  for (const Case &c : cases) {
    std::vector<int> xy = c.xy;
    for (size_t i = 0; i < xy.size(); i += 2) xy[i] -= 96, xy[i + 1] -= 150;
    expect_rule(xy, 48, 24, c.what);
  }
  // The polygon (115,160) (125,160) (125,170) (110,170) on a page of its own.
  const int xy[] = {115, 160, 125, 160, 125, 170, 110, 170};
  Grid page(200, 200);
  kit::polyfill(page, xy, 4, kit::kNoClip);
  EXPECT_FALSE(page.at(114, 161));
  EXPECT_TRUE(page.at(115, 161));
}

// Random polygons of 3 to 12 vertices, some reaching off the page, some
// crossing themselves.
TEST(CorePolyfill, RandomPolygonsFillTheirInsideAndOutline) {
  std::mt19937 rng(24);
  std::uniform_int_distribution<int> count(3, 12), x(-6, 45), y(-4, 27);
  for (int round = 0; round < 300; ++round) {
    std::vector<int> xy;
    for (int i = count(rng); i > 0; --i) xy.push_back(x(rng)), xy.push_back(y(rng));
    expect_rule(xy, 40, 24, "random polygon " + std::to_string(round));
    if (HasFailure()) break;
  }
}

// Polygons whose vertices lie anywhere in the int range, with one vertex
// on the page or near it, so that edges cross the page at every slope.
TEST(CorePolyfill, PolygonsOfTheWholeNumberRange) {
  // Edges of slope about -1 and 1 across the page from the range's ends.
  expect_rule({INT_MAX, INT_MIN, INT_MIN + 40, INT_MAX, INT_MIN, INT_MIN}, 40, 24, "slope -1");
  expect_rule({INT_MIN, INT_MIN, INT_MAX - 40, INT_MAX, INT_MAX, INT_MIN}, 40, 24, "slope 1");
  std::mt19937 rng(28);
  std::uniform_int_distribution<int> count(3, 6), any(INT_MIN, INT_MAX), near(-10, 50);
  for (int round = 0; round < 300; ++round) {
    std::vector<int> xy = {near(rng), near(rng)};
    for (int i = count(rng); i > 1; --i) {
      xy.push_back(round % 3 == 0 ? near(rng) : any(rng));
      xy.push_back(round % 3 == 1 ? near(rng) : any(rng));
    }
    expect_rule(xy, 40, 24, "far polygon " + std::to_string(round));
    if (HasFailure()) break;
  }
}

// A star of many points and a convex polygon of many vertices, whose
// crossings change order from row to row.
TEST(CorePolyfill, ManyVertices) {
  std::vector<int> star, round;
  for (int i = 0; i < 400; ++i) {
    const double a = i * 6.283185307179586 / 400, r = i % 2 ? 12 : 60;
    star.push_back(70 + static_cast<int>(r * std::cos(a)));
    star.push_back(64 + static_cast<int>(r * std::sin(a)));
    round.push_back(70 + static_cast<int>(60 * std::cos(a)));
    round.push_back(64 + static_cast<int>(60 * std::sin(a)));
  }
  expect_rule(star, 140, 128, "star of 400 points");
  expect_rule(round, 140, 128, "convex polygon of 400 vertices");
}

TEST(CorePolyfill, PolygonsAtTheirEdges) {
  const int one[] = {2, 1};
  const int two[] = {0, 0, 3, 3};
  const int square[] = {1, 1, 6, 1, 6, 3, 1, 3};
  const int bowtie[] = {0, 0, 7, 4, 7, 0, 0, 4};
  const int far[] = {INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX};
  const int off[] = {10, 0, 20, 0, 15, 4};
  struct Case {
    const char *what;
    const int *xy;
    int n;
    bool filled;
    Rows expected;
  } cases[] = {
      {"no vertices", square, 0, true, Rows(5, "........")},
      {"a negative count", square, -4, false, Rows(5, "........")},
      {"no array", nullptr, 4, true, Rows(5, "........")},
      {"one vertex: a point",
       one,
       1,
       false,
       {"........", "..#.....", "........", "........", "........"}},
      {"one vertex, filled",
       one,
       1,
       true,
       {"........", "..#.....", "........", "........", "........"}},
      {"two: a line", two, 2, true, {"#.......", ".#......", "..#.....", "...#....", "........"}},
      {"square", square, 4, false, {"........", ".######.", ".#....#.", ".######.", "........"}},
      {"filled square",
       square,
       4,
       true,
       {"........", ".######.", ".######.", ".######.", "........"}},
      {"bow tie, filled",
       bowtie,
       4,
       true,
       {"#......#", "###..###", "########", "###..###", "#......#"}},
      {"round the whole page at the number range's ends", far, 4, true, Rows(5, "########")},
      {"right of the page", off, 3, true, Rows(5, "........")},
  };
  for (const Case &c : cases) {
    Page p(8, 5);
    if (c.filled) kit::polyfill(p, c.xy, c.n, kAll);
    else kit::polygon(p, c.xy, c.n, kAll);
    EXPECT_EQ(p.text(), joined(c.expected)) << c.what;
  }
}

TEST(CorePolyfill, EveryModeFitsTheEdgeTable) {
  for (int n = 0; n <= 29; ++n) {
    const kit::ModeInfo *m = kit::find_mode(n);
    if (m) {
      EXPECT_LE(m->height, kit::kPolyRows) << "mode " << n;
    }
  }
}

}  // namespace
