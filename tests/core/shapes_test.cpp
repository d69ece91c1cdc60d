// The rules of core/shapes.h at their edges: lines, dashes, polygons,
// ellipses, flood fills, images and text at a pixel position, on small
// pages drawn through a policy that keeps a page as rows of characters and
// fails the test when a rule hands it a pixel off the page.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/shapes.h"

namespace {

using Rows = std::vector<std::string>;

std::string joined(const Rows &rows) {
  std::string s;
  for (const std::string &r : rows) s += r + "\n";
  return s;
}

// A page of characters: '.' is palette index 0, '#' the ink (1), and other
// indexes are '0' + index. get() reads them back.
class Page {
 public:
  Page(int width, int height, Rows rows = {})
      : mode_{99, true, width, height, 16, false},
        rows_(rows.empty() ? Rows(height, std::string(width, '.')) : std::move(rows)) {}

  const kit::ModeInfo &mode() const { return mode_; }
  void span(int minx, int maxx, int y) {
    EXPECT_LE(minx, maxx);
    for (int x = minx; x <= maxx; ++x) set(x, y, '#');
  }
  void point(int x, int y) { set(x, y, '#'); }
  void plot(int x, int y, uint8_t index) { set(x, y, char_of(index)); }
  uint8_t get(int x, int y) {
    if (!on_page(x, y)) {
      ADD_FAILURE() << "read off the page at " << x << "," << y;
      return 0;
    }
    const char c = rows_[y][x];
    return c == '.' ? 0 : c == '#' ? 1 : static_cast<uint8_t>(c - '0');
  }
  void wrote(int miny, int maxy) {
    EXPECT_TRUE(miny <= maxy && miny >= 0 && maxy < mode_.height) << miny << ".." << maxy;
    written_.push_back({miny, maxy});
  }
  void drew() { ++drew_; }

  const Rows &rows() const { return rows_; }
  std::string text() const { return joined(rows_); }
  const std::vector<std::pair<int, int>> &written() const { return written_; }
  int drew_count() const { return drew_; }

  static char char_of(uint8_t index) { return index == 0 ? '.' : index == 1 ? '#' : '0' + index; }

 private:
  bool on_page(int x, int y) const {
    return x >= 0 && y >= 0 && x < mode_.width && y < mode_.height;
  }
  void set(int x, int y, char c) {
    if (!on_page(x, y)) {
      ADD_FAILURE() << "drew off the page at " << x << "," << y;
      return;
    }
    rows_[y][x] = c;
  }

  kit::ModeInfo mode_;
  Rows rows_;
  std::vector<std::pair<int, int>> written_;
  int drew_ = 0;
};

const kit::Clip kAll = kit::kNoClip;

// Lines and their pixels on an 8 by 5 page: ends included, one pixel a
// step along the longer axis, and the far ends of the number range.
TEST(CoreShapes, LinesAtTheirEdges) {
  struct Case {
    const char *what;
    int x0, y0, x1, y1;
    Rows expected;
  } cases[] = {
      // clang-format off
      {"one pixel", 3, 2, 3, 2, {"........", "........", "...#....", "........", "........"}},
      {"across", 1, 1, 6, 1, {"........", ".######.", "........", "........", "........"}},
      {"down", 7, 0, 7, 4, {".......#", ".......#", ".......#", ".......#", ".......#"}},
      {"diagonal", 0, 0, 4, 4, {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
      {"shallow: halves away from the start", 0, 0, 7, 1,
       {"####....", "....####", "........", "........", "........"}},
      {"shallow, backwards: the same pixels", 7, 1, 0, 0,
       {"####....", "....####", "........", "........", "........"}},
      {"steep", 1, 0, 2, 4, {".#......", ".#......", "..#.....", "..#.....", "..#....."}},
      {"wholly above", 0, -1, 7, -3, Rows(5, "........")},
      {"wholly right", 8, 0, 20, 4, Rows(5, "........")},
      {"from INT_MIN to INT_MAX along row 2", INT_MIN, 2, INT_MAX, 2,
       {"........", "........", "########", "........", "........"}},
      {"INT_MIN corner to INT_MAX corner", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
       {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
      // clang-format on
  };
  for (const Case &c : cases) {
    Page p(8, 5);
    kit::line(p, c.x0, c.y0, c.x1, c.y1, kAll);
    EXPECT_EQ(p.text(), joined(c.expected)) << c.what;
    EXPECT_EQ(p.drew_count(), p.text() != joined(Rows(5, "........"))) << c.what;
  }
}

// A window of a larger page: every line, polygon and ellipse drawn through
// the window's page and its clipping region shows the same pixels as on the
// large page, whichever sides of the window it crosses.
TEST(CoreShapes, ClippedShapesEqualTheUnclippedOnesWithin) {
  constexpr int kW = 48, kH = 40, kOx = 20, kOy = 15;  // the window: 9 by 7 from (20, 15)
  const kit::Clip window = {kOx, kOx + 8, kOy, kOy + 6};
  static const int tri[] = {10, 12, 35, 18, 22, 30};
  static const int star[] = {24, 5, 30, 30, 12, 14, 38, 14, 18, 30};
  using Draw = void (*)(Page &, const kit::Clip &);
  const std::pair<const char *, Draw> shapes[] = {
      {"line through two sides", [](Page &p, const kit::Clip &c) { kit::line(p, 3, 4, 40, 30, c); }},
      {"line through top and bottom", [](Page &p, const kit::Clip &c) { kit::line(p, 25, 0, 23, 39, c); }},
      {"dash through the left side",
       [](Page &p, const kit::Clip &c) { kit::line(p, 0, 17, 47, 19, c, 0xCCCC); }},
      {"triangle", [](Page &p, const kit::Clip &c) { kit::polygon(p, tri, 3, c); }},
      {"filled triangle", [](Page &p, const kit::Clip &c) { kit::polyfill(p, tri, 3, c); }},
      {"filled star, even-odd", [](Page &p, const kit::Clip &c) { kit::polyfill(p, star, 5, c); }},
      {"ellipse over every side",
       [](Page &p, const kit::Clip &c) { kit::ellipse(p, 24, 18, 6, 4, false, c); }},
      {"filled ellipse", [](Page &p, const kit::Clip &c) { kit::ellipse(p, 21, 16, 7, 5, true, c); }},
  };
  for (const auto &[what, draw] : shapes) {
    Page big(kW, kH);
    draw(big, kAll);
    Page clipped(kW, kH);
    draw(clipped, window);
    Rows expected(kH, std::string(kW, '.'));
    for (int y = window.miny; y <= window.maxy; ++y)
      for (int x = window.minx; x <= window.maxx; ++x) expected[y][x] = big.rows()[y][x];
    EXPECT_EQ(clipped.text(), joined(expected)) << what;
    EXPECT_NE(clipped.text(), joined(Rows(kH, std::string(kW, '.')))) << what << " misses the window";
  }
}

TEST(CoreShapes, DashPatterns) {
  struct Case {
    int x0, x1, pattern;
    const char *expected;
  } cases[] = {
      // clang-format off
      {0, 19, 0xF0F0, "####....####....####"},
      {0, 19, 0x8001, "#..............##..."},
      {19, 0, 0xF000, "####............####"},  // from the right: bit 15 at x 19, again at 3
      {-3, 19, 0xF0F0, "#....####....####..."},  // the steps off the page keep their bits
      {0, 19, 0x1FFFF, "####################"},   // bits above 15 do not count
      {0, 19, 0, "...................."},
      // clang-format on
  };
  for (const Case &c : cases) {
    Page p(20, 1);
    kit::line(p, c.x0, 0, c.x1, 0, kAll, c.pattern);
    EXPECT_EQ(p.rows()[0], c.expected) << c.x0 << ".." << c.x1 << " by " << c.pattern;
  }
}

TEST(CoreShapes, PolygonsAtTheirEdges) {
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
      {"one vertex: a point", one, 1, false, {"........", "..#.....", "........", "........", "........"}},
      {"one vertex, filled", one, 1, true, {"........", "..#.....", "........", "........", "........"}},
      {"two: a line", two, 2, true, {"#.......", ".#......", "..#.....", "...#....", "........"}},
      {"square", square, 4, false, {"........", ".######.", ".#....#.", ".######.", "........"}},
      {"filled square", square, 4, true, {"........", ".######.", ".######.", ".######.", "........"}},
      {"bow tie, filled", bowtie, 4, true,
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

// Ellipses by their radii: 0 is one pixel, a negative radius nothing, the
// outline lies on the filled shape and closes round it, and radii of any
// size cost no more than the page.
TEST(CoreShapes, EllipsesAtTheirEdges) {
  struct Case {
    const char *what;
    int x, y, a, b;
    Rows outline, filled;
  } cases[] = {
      // clang-format off
      {"radius 0", 3, 2, 0, 0, {"........", "........", "...#....", "........", "........"},
       {"........", "........", "...#....", "........", "........"}},
      {"radius 1: 3 pixels across", 3, 2, 1, 1,
       {"........", "..###...", "..#.#...", "..###...", "........"},
       {"........", "..###...", "..###...", "..###...", "........"}},
      {"3 by 2", 3, 2, 3, 2, {".#####..", "#.....#.", "#.....#.", "#.....#.", ".#####.."},
       {".#####..", "#######.", "#######.", "#######.", ".#####.."}},
      {"5 by 2, its outline wider than a pixel where rows step in", 5, 2, 5, 2,
       {"..######", "##......", "#.......", "##......", "..######"},
       {"..######", "########", "########", "########", "..######"}},
      {"a flat one", 4, 2, 3, 0, {"........", "........", ".#######", "........", "........"},
       {"........", "........", ".#######", "........", "........"}},
      {"a negative radius", 3, 2, -1, 2, Rows(5, "........"), Rows(5, "........")},
      {"centred off the page", -20, 2, 3, 2, Rows(5, "........"), Rows(5, "........")},
      {"radii beyond the limit: the page is inside", 3, 2, INT_MAX, INT_MAX, Rows(5, "........"),
       Rows(5, "########")},
      // clang-format on
  };
  for (const Case &c : cases) {
    Page outline(8, 5), filled(8, 5);
    kit::ellipse(outline, c.x, c.y, c.a, c.b, false, kAll);
    kit::ellipse(filled, c.x, c.y, c.a, c.b, true, kAll);
    EXPECT_EQ(outline.text(), joined(c.outline)) << c.what;
    EXPECT_EQ(filled.text(), joined(c.filled)) << c.what;
  }
}

// A circle's vertical radius follows the shape of the mode's pixels on the
// 4:3 screen.
TEST(CoreShapes, CirclesShowRound) {
  struct Case {
    int width, height, radius, vertical;
  } cases[] = {
      // clang-format off
      {320, 200, 6, 5}, {320, 200, 12, 10}, {320, 200, 3, 3},  // 2.5 rounds up
      {320, 200, 0, 0}, {320, 200, 1, 1}, {640, 480, 37, 37}, {640, 350, 48, 35},
      {320, 200, INT_MAX, 13653},  // the largest radius, 16383, times 5/6
      // clang-format on
  };
  for (const Case &c : cases) {
    const kit::ModeInfo m = {99, true, c.width, c.height, 16, false};
    EXPECT_EQ(kit::vertical_radius(m, c.radius), c.vertical) << c.width << "x" << c.height;
  }
  Page circle(13, 11), ellipse(13, 11);
  const kit::ModeInfo m = circle.mode();
  kit::circle(circle, 6, 5, 6, false, kAll);
  kit::ellipse(ellipse, 6, 5, 6, kit::vertical_radius(m, 6), false, kAll);
  EXPECT_EQ(circle.text(), ellipse.text());
}

// The pixels a 4-connected fill from (x, y) should set, found the plain way.
Rows reference_fill(Rows rows, int x, int y, bool bounded, char border, const kit::Clip &c) {
  const char seed = rows[y][x];
  auto open = [&](int px, int py) { return bounded ? rows[py][px] != border : rows[py][px] == seed; };
  if (!open(x, y)) return rows;
  std::vector<std::vector<bool>> seen(rows.size(), std::vector<bool>(rows[0].size()));
  std::deque<std::pair<int, int>> todo = {{x, y}};
  seen[y][x] = true;
  Rows out = rows;
  while (!todo.empty()) {
    auto [px, py] = todo.front();
    todo.pop_front();
    out[py][px] = '#';
    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto &s : d) {
      const int nx = px + s[0], ny = py + s[1];
      if (nx < c.minx || nx > c.maxx || ny < c.miny || ny > c.maxy) continue;
      if (ny < 0 || nx < 0 || ny >= int(rows.size()) || nx >= int(rows[0].size())) continue;
      if (seen[ny][nx] || !open(nx, ny)) continue;
      seen[ny][nx] = true;
      todo.push_back({nx, ny});
    }
  }
  return out;
}

// A maze of one-pixel passages, each passage's end open to the next row's
// in turn, with combs off every passage: a fill of it puts far more rows on
// the stack than a small one holds.
Rows maze(int width, int height) {
  Rows rows(height, std::string(width, '.'));
  for (int y = 1; y < height; y += 2) {
    for (int x = 0; x < width; ++x) rows[y][x] = '5';
    rows[y][(y / 2) % 2 ? 0 : width - 1] = '.';  // the way on
    for (int x = 2; x < width - 2; x += 4) rows[y][x] = '.';  // teeth
  }
  for (int y = 2; y < height; y += 4)
    for (int x = 1; x < width - 1; x += 4) rows[y][x] = '5';
  return rows;
}

TEST(CoreShapes, FloodFills) {
  const Rows rooms = {"..5.....", "..5.1...", "555.5...", "..5.55..", "..5....."};
  struct Case {
    const char *what;
    Rows page;
    int x, y;
    bool bounded;
    int border;
    kit::Clip clip;
  } cases[] = {
      {"the seed's colour, walled by others", rooms, 0, 0, false, 0, kAll},
      {"the seed's colour, the other side", rooms, 7, 4, false, 0, kAll},
      {"a wall's colour as the seed", rooms, 2, 0, false, 0, kAll},
      {"to the border, over other colours", rooms, 7, 0, true, 5, kAll},
      {"to a border not on the page: all of it", rooms, 0, 0, true, 9, kAll},
      {"within a clipping region", rooms, 6, 2, false, 0, {4, 7, 1, 3}},
      {"seed on the border colour", rooms, 2, 2, true, 5, kAll},
      {"a whole blank page", Rows(5, "........"), 4, 2, false, 0, kAll},
      {"a maze", maze(31, 23), 0, 0, false, 0, kAll},
      {"a maze to its walls", maze(31, 23), 30, 22, true, 5, kAll},
  };
  for (const Case &c : cases) {
    const Rows expected = reference_fill(c.page, c.x, c.y, c.bounded, Page::char_of(c.border),
                                         kit::Clip{kit::draw::larger(c.clip.minx, 0), c.clip.maxx,
                                                   kit::draw::larger(c.clip.miny, 0), c.clip.maxy});
    // A stack of 2 rows makes every fill but the smallest take more passes.
    Page big(int(c.page[0].size()), int(c.page.size()), c.page);
    kit::flood(big, c.x, c.y, c.bounded, c.border, c.clip);
    Page small(int(c.page[0].size()), int(c.page.size()), c.page);
    kit::flood<2>(small, c.x, c.y, c.bounded, c.border, c.clip);
    EXPECT_EQ(big.text(), joined(expected)) << c.what;
    EXPECT_EQ(small.text(), joined(expected)) << c.what << ", with a stack of 2";
  }
}

// The whole of the largest page filled from a corner; and a seed off the
// page or outside the clipping region fills nothing.
TEST(CoreShapes, FloodFillsOfWholePagesAndNone) {
  for (int n = 0; n <= 29; ++n) {
    const kit::ModeInfo *m = kit::find_mode(n);
    if (m) {
      EXPECT_LE(static_cast<long long>(m->width) * m->height, kit::kMaxFillPixels)
          << "mode " << n << " is larger than the flood fill's marks";
    }
  }
  Page page(640, 480);
  kit::flood(page, 639, 479, false, 0, kAll);
  EXPECT_EQ(page.text(), joined(Rows(480, std::string(640, '#'))));
  EXPECT_EQ(page.written(), (std::vector<std::pair<int, int>>{{0, 479}}));
  EXPECT_EQ(page.drew_count(), 1);
  Page none(8, 5);
  kit::flood(none, -1, 2, false, 0, kAll);
  kit::flood(none, 8, 2, true, 3, kAll);
  kit::flood(none, INT_MIN, INT_MAX, false, 0, kAll);
  kit::flood(none, 1, 1, false, 0, {2, 7, 0, 4});
  kit::flood(none, 1, 1, false, 0, {5, 4, 0, 4});  // an empty region
  EXPECT_EQ(none.text(), joined(Rows(5, "........")));
  EXPECT_EQ(none.drew_count(), 0);
}

TEST(CoreShapes, ImagesOutAndBack) {
  Page p(8, 5, {"....1234", "....2345", "........", "........", "........"});
  // Off the page the buffer keeps what it held (9 here).
  unsigned char image[3 * 3];
  for (unsigned char &b : image) b = 9;
  kit::get_image(p, image, 6, 8, -1, 1);
  EXPECT_EQ(std::vector<unsigned char>(image, image + 9),
            (std::vector<unsigned char>{9, 9, 9, 3, 4, 9, 4, 5, 9}));
  // Back elsewhere, 9 kept transparent, partly off the page's left.
  kit::put_image(p, image, -1, 1, 2, 4, 9, kAll);
  EXPECT_EQ(p.text(), joined({"....1234", "....2345", "........", "4.......", "5......."}));
  // Within a clipping region, nothing transparent.
  Page q(8, 5);
  const Rows clipped = {"........", "........", ".....99.", ".....34.", "........"};
  kit::put_image(q, image, 5, 7, 2, 4, -1, {0, 6, 0, 3});
  EXPECT_EQ(q.text(), joined(clipped));
  // Sizes no buffer holds do nothing, nor do inside-out ones or no buffer.
  kit::get_image(q, image, INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  kit::put_image(q, image, INT_MIN, INT_MAX, INT_MIN, INT_MAX, -1, kAll);
  kit::put_image(q, image, 3, 2, 0, 4, -1, kAll);
  kit::put_image(q, nullptr, 0, 2, 0, 2, -1, kAll);
  EXPECT_EQ(q.text(), joined(clipped));
  EXPECT_EQ(std::vector<unsigned char>(image, image + 9),
            (std::vector<unsigned char>{9, 9, 9, 3, 4, 9, 4, 5, 9}));
}

TEST(CoreShapes, DrawImagesRiseFromTheCursor) {
  const unsigned char image[] = {2, 0, 3, 4, 5, 0};  // 3 a row, 2 rows
  struct Case {
    int x, y;
    Rows expected;
  } cases[] = {
      {0, 1, {"45......", "2.3.....", "........", "........", "........"}},
      {6, 4, {"........", "........", "........", "......45", "......2."}},
      {-2, 0, {"3.......", "........", "........", "........", "........"}},
      {0, -1, Rows(5, "........")},
      {INT_MAX, INT_MAX, Rows(5, "........")},
  };
  for (const Case &c : cases) {
    Page p(8, 5);
    kit::draw_image(p, image, 3, 2, c.x, c.y, kAll);
    EXPECT_EQ(p.text(), joined(c.expected)) << c.x << "," << c.y;
  }
  Page p(8, 5);
  kit::draw_image(p, image, 3, 0, 0, 1, kAll);
  kit::draw_image(p, image, -3, 2, 0, 1, kAll);
  kit::draw_image(p, nullptr, 3, 2, 0, 1, kAll);
  EXPECT_EQ(p.drew_count(), 0);
}

// Text from the graphics cursor: the cell's bottom row on the cursor's row,
// the cursor 8 pixels on a character, to the end of the number range.
TEST(CoreShapes, PrintAtThePixelCursor) {
  Page at(12, 10), cells(12, 10);
  int x = 2;
  kit::print(at, "AW", 2, x, 8, kAll);
  EXPECT_EQ(x, 18);
  for (int i = 0; i < 2; ++i)
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (kit::kFont8x8[static_cast<unsigned char>("AW"[i])][r] & (0x80u >> b) &&
            2 + 8 * i + b < 12)
          cells.point(2 + 8 * i + b, 1 + r);
  EXPECT_EQ(at.text(), cells.text());
  struct Case {
    const char *text;
    int length, x, after;
  } cases[] = {{"abc", 3, 0, 24}, {"a\0c", 3, 0, 8}, {"abc", -1, 5, 5}, {"abc", 3, INT_MAX - 9, INT_MAX},
               {"abc", 2, INT_MIN, INT_MIN + 16}};
  for (const Case &c : cases) {
    Page p(12, 10);
    int cx = c.x;
    kit::print(p, c.text, c.length, cx, 5, kAll);
    EXPECT_EQ(cx, c.after) << c.text << " from " << c.x;
  }
  Page clipped(12, 10);
  x = 0;
  kit::print(clipped, "\xDB\xDB", 2, x, 9, {3, 9, 4, 5});  // full blocks
  Rows expected(10, std::string(12, '.'));
  expected[4] = "...#######..";
  expected[5] = "...#######..";
  EXPECT_EQ(clipped.text(), joined(expected));
}

}  // namespace
