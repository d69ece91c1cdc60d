// The lines of core/lines.h at their edges and dashed; and the incremental
// line against the rule it replaces, the nearest pixel to the exact line
// reckoned afresh at every step by a 64-bit division: the same pixels, in
// the same order with the same steps, for lines of every slope and length,
// clipped by every kind of area.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <tuple>
#include <vector>

#include "char_page.h"
#include "core/lines.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

// Lines and their pixels on an 8 by 5 page: ends included, one pixel a
// step along the longer axis, and the far ends of the number range.
TEST(CoreLines, LinesAtTheirEdges) {
  struct Case {
    const char *what;
    int x0, y0, x1, y1;
    Rows expected;
  } cases[] = {
      {"one pixel", 3, 2, 3, 2, {"........", "........", "...#....", "........", "........"}},
      {"across", 1, 1, 6, 1, {"........", ".######.", "........", "........", "........"}},
      {"down", 7, 0, 7, 4, {".......#", ".......#", ".......#", ".......#", ".......#"}},
      {"diagonal", 0, 0, 4, 4, {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
      {"shallow: halves away from the start",
       0,
       0,
       7,
       1,
       {"####....", "....####", "........", "........", "........"}},
      {"shallow, backwards: the same pixels",
       7,
       1,
       0,
       0,
       {"####....", "....####", "........", "........", "........"}},
      {"steep", 1, 0, 2, 4, {".#......", ".#......", "..#.....", "..#.....", "..#....."}},
      {"wholly above", 0, -1, 7, -3, Rows(5, "........")},
      {"wholly right", 8, 0, 20, 4, Rows(5, "........")},
      {"from INT_MIN to INT_MAX along row 2",
       INT_MIN,
       2,
       INT_MAX,
       2,
       {"........", "........", "########", "........", "........"}},
      {"INT_MIN corner to INT_MAX corner",
       INT_MIN,
       INT_MIN,
       INT_MAX,
       INT_MAX,
       {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
  };
  for (const Case &c : cases) {
    Page p(8, 5);
    kit::line(p, c.x0, c.y0, c.x1, c.y1, kAll);
    EXPECT_EQ(p.text(), joined(c.expected)) << c.what;
    EXPECT_EQ(p.drew_count(), p.text() != joined(Rows(5, "........"))) << c.what;
  }
}

TEST(CoreLines, DashPatterns) {
  struct Case {
    int x0, x1, pattern;
    const char *expected;
  } cases[] = {
      {0, 19, 0xF0F0, "####....####....####"},  {0, 19, 0x8001, "#..............##..."},
      {19, 0, 0xF000, "####............####"},   // from the right: bit 15 at x 19, again at 3
      {-3, 19, 0xF0F0, "#....####....####..."},  // the steps off the page keep their bits
      {0, 19, 0x1FFFF, "####################"},  // bits above 15 do not count
      {0, 19, 0, "...................."},
  };
  for (const Case &c : cases) {
    Page p(20, 1);
    kit::line(p, c.x0, 0, c.x1, 0, kAll, c.pattern);
    EXPECT_EQ(p.rows()[0], c.expected) << c.x0 << ".." << c.x1 << " by " << c.pattern;
  }
}

using Steps = std::vector<std::tuple<long long, long long, long long>>;

// The rule as it reads: step i of the longer axis, the minor offset
// i * minor / major rounded half up.
Steps by_division(long long x0, long long y0, long long x1, long long y1, const kit::Clip &a) {
  Steps out;
  if (a.minx > a.maxx || a.miny > a.maxy) return out;
  const uint64_t ax = kit::draw::magnitude(x1 - x0), ay = kit::draw::magnitude(y1 - y0);
  const bool along_x = ax >= ay;
  const uint64_t major = along_x ? ax : ay, minor = along_x ? ay : ax;
  const long long sm = (along_x ? x1 - x0 : y1 - y0) < 0 ? -1 : 1;
  const long long sn = (along_x ? y1 - y0 : x1 - x0) < 0 ? -1 : 1;
  const long long m0 = along_x ? x0 : y0, n0 = along_x ? y0 : x0;
  const long long lo = along_x ? a.minx : a.miny, hi = along_x ? a.maxx : a.maxy;
  long long first = sm > 0 ? lo - m0 : m0 - hi, last = sm > 0 ? hi - m0 : m0 - lo;
  first = first < 0 ? 0 : first;
  last = last > static_cast<long long>(major) ? static_cast<long long>(major) : last;
  for (long long i = first; i <= last; ++i) {
    const long long off = major == 0 ? 0
                                     : static_cast<long long>(kit::draw::ratio(
                                           static_cast<uint64_t>(i), minor, major));
    const long long m = m0 + sm * i, n = n0 + sn * off;
    const long long x = along_x ? m : n, y = along_x ? n : m;
    if (x >= a.minx && x <= a.maxx && y >= a.miny && y <= a.maxy) out.emplace_back(x, y, i);
  }
  return out;
}

Steps incremental(int x0, int y0, int x1, int y1, const kit::Clip &a) {
  Steps out;
  kit::draw::line_pixels(x0, y0, x1, y1, a,
                         [&](long long x, long long y, long long i) { out.emplace_back(x, y, i); });
  return out;
}

// Lines of a page and lines far beyond it, through areas that cut them
// anywhere or miss them: short ones, page-sized ones, ones past the 32-bit
// reckoning's 2^15 and ones across the whole int range.
TEST(CoreLines, IncrementalLinesDrawTheDividedOnesPixels) {
  std::mt19937 rng(20261231);
  auto any = [&](long long lo, long long hi) {
    return static_cast<int>(std::uniform_int_distribution<long long>(lo, hi)(rng));
  };
  const long long spans[] = {8, 700, 40000, INT_MAX};
  int drawn = 0;
  for (int round = 0; round < 20000; ++round) {
    const long long r = spans[round % 4];
    const int cx = any(-20, 660), cy = any(-20, 500);
    // Ends about the area's corner, so that most lines cross it.
    auto near = [&](int c) {
      return static_cast<int>(std::clamp<long long>(c + any(-r, r), INT_MIN, INT_MAX));
    };
    const int x0 = near(cx), y0 = near(cy), x1 = near(cx), y1 = near(cy);
    const kit::Clip area = round % 5 == 0 ? kit::Clip{0, 639, 0, 479}
                                          : kit::Clip{cx, cx + any(-2, 200), cy, cy + any(-2, 200)};
    const Steps want = by_division(x0, y0, x1, y1, area);
    drawn += !want.empty();
    ASSERT_EQ(incremental(x0, y0, x1, y1, area), want)
        << "(" << x0 << "," << y0 << ") to (" << x1 << "," << y1 << ") in " << area.minx << ".."
        << area.maxx << " x " << area.miny << ".." << area.maxy;
  }
  // The cases are not all misses.
  EXPECT_GT(drawn, 3000);
}

}  // namespace
