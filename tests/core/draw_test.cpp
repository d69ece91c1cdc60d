// The drawing and copy rules of core/draw.h at their edges, on small pages
// drawn through a policy that keeps each page as rows of characters and
// fails the test when a rule hands it a pixel off the page.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/draw.h"

namespace {

using Rows = std::vector<std::string>;

std::string joined(const Rows &rows) {
  std::string s;
  for (const std::string &r : rows) s += r + "\n";
  return s;
}

// A page of `width` by `height` characters, '.' for a clear pixel; drawing
// sets '#'. Copies read from `source`, a page of its own, and write here.
class Recorder {
 public:
  explicit Recorder(kit::ModeInfo mode, Rows source = {})
      : mode_(mode), rows_(mode.height, std::string(mode.width, '.')), source_(std::move(source)) {}

  const kit::ModeInfo &mode() const { return mode_; }

  void span(int minx, int maxx, int y) {
    EXPECT_LE(minx, maxx);
    for (int x = minx; x <= maxx; ++x) set(x, y, '#');
  }
  void point(int x, int y) { set(x, y, '#'); }
  void copy(int x, int y, int newx, int newy, int width) {
    if (mode_.planar) {
      EXPECT_EQ(x % 8, 0) << "a planar copy moves whole columns";
      EXPECT_EQ(newx % 8, 0);
      EXPECT_EQ(width % 8, 0);
    }
    for (int i = 0; i < width; ++i) {
      ASSERT_TRUE(on_page(x + i, y)) << "read off the page at " << x + i << "," << y;
      set(newx + i, newy, source_[y][x + i]);
    }
  }
  void wrote(int miny, int maxy) {
    EXPECT_TRUE(miny <= maxy && miny >= 0 && maxy < mode_.height) << miny << ".." << maxy;
    written_.push_back({miny, maxy});
  }
  void drew() { ++drew_; }

  const Rows &rows() const { return rows_; }
  // The rows each wrote() named, one pair a call.
  const std::vector<std::pair<int, int>> &written() const { return written_; }
  int drew_count() const { return drew_; }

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
  Rows source_;
  std::vector<std::pair<int, int>> written_;
  int drew_ = 0;
};

constexpr kit::ModeInfo kSmall = {99, true, 8, 5, 16, false};
constexpr kit::ModeInfo kText = {98, false, 8, 5, 16, false};
const kit::Clip kWhole = kit::whole_page(kSmall);

const Rows kBlank = {"........", "........", "........", "........", "........"};

// Rectangles and boxes: degenerate sizes, the page's edges and a clipping
// region smaller than the page.
TEST(CoreDraw, FillsAndOutlinesAtTheirEdges) {
  using Draw = std::function<void(Recorder &)>;
  auto box = [](int minx, int maxx, int miny, int maxy, kit::Clip clip = kWhole) -> Draw {
    return [=](Recorder &r) { kit::outline(r, minx, maxx, miny, maxy, clip); };
  };
  auto rect = [](int minx, int maxx, int miny, int maxy, kit::Clip clip = kWhole) -> Draw {
    return [=](Recorder &r) { kit::fill(r, minx, maxx, miny, maxy, clip); };
  };
  struct Case {
    const char *what;
    Draw draw;
    Rows expected;
  } cases[] = {
      // clang-format off
      {"one-pixel box", box(2, 2, 1, 1),
       {"........", "..#.....", "........", "........", "........"}},
      {"one-row box", box(1, 5, 3, 3),
       {"........", "........", "........", ".#####..", "........"}},
      {"one-column box", box(6, 6, 0, 4),
       {"......#.", "......#.", "......#.", "......#.", "......#."}},
      {"2 by 2 box, no inside", box(3, 4, 1, 2),
       {"........", "...##...", "...##...", "........", "........"}},
      {"box wider than the page: its sides are off it", box(-1, 8, 1, 3),
       {"........", "########", "........", "########", "........"}},
      {"box round the whole page: nothing on it", box(-1, 8, -1, 5), kBlank},
      {"box of INT_MIN..INT_MAX", box(INT_MIN, INT_MAX, INT_MIN, INT_MAX), kBlank},
      {"box turned inside out in x", box(5, 4, 0, 4), kBlank},
      {"box turned inside out in y", box(0, 7, 3, 2), kBlank},
      {"box in a clipping region: top and bottom edges outside it", box(1, 6, 0, 4, {1, 7, 1, 3}),
       {"........", ".#....#.", ".#....#.", ".#....#.", "........"}},
      {"box in a clipping region: left edge outside it", box(1, 6, 0, 4, {2, 7, 0, 4}),
       {"..#####.", "......#.", "......#.", "......#.", "..#####."}},
      {"one-pixel rect", rect(7, 7, 4, 4),
       {"........", "........", "........", "........", ".......#"}},
      {"rect over the top-left corner", rect(-3, 1, INT_MIN, 1),
       {"##......", "##......", "........", "........", "........"}},
      {"rect over the bottom-right corner", rect(6, INT_MAX, 3, 9),
       {"........", "........", "........", "......##", "......##"}},
      {"rect left of the page", rect(INT_MIN, -1, 0, 4), kBlank},
      {"rect right of the page", rect(8, INT_MAX, 0, 4), kBlank},
      {"rect above the page", rect(0, 7, -5, -1), kBlank},
      {"rect below the page", rect(0, 7, 5, 5), kBlank},
      {"rect turned inside out", rect(4, 3, 0, 4), kBlank},
      {"rect in a clipping region", rect(0, 7, 0, 4, {3, 4, 2, 2}),
       {"........", "........", "...##...", "........", "........"}},
      // clang-format on
  };
  for (const Case &c : cases) {
    Recorder r(kSmall);
    c.draw(r);
    EXPECT_EQ(joined(r.rows()), joined(c.expected)) << c.what;
    // An operation that left nothing on the page is no change to it.
    EXPECT_EQ(r.drew_count() > 0, joined(c.expected) != joined(kBlank)) << c.what;
  }
}

TEST(CoreDraw, NothingIsDrawnInATextMode) {
  Recorder r(kText);
  kit::fill(r, 0, 7, 0, 4, kWhole);
  kit::outline(r, 0, 7, 0, 4, kWhole);
  static const unsigned char map[1] = {0xFF};
  kit::draw_map(r, map, 1, 1, 0, 0);
  kit::transfer(r, 0, 7, 0, 4, 0, 4);
  EXPECT_EQ(joined(r.rows()), joined(kBlank));
  EXPECT_EQ(r.drew_count(), 0);
  EXPECT_TRUE(r.written().empty());
}

// A bitmap partly off each side of the page keeps its pixels on it, and the
// rows it covers are written whether or not a bit landed in them.
TEST(CoreDraw, BitmapsOffEachSideOfThePage) {
  static const unsigned char map[] = {0xC3, 0x81, 0xFF};  // 1 byte a row, 3 rows
  struct Case {
    const char *what;
    int x, y;
    Rows expected;
    std::vector<std::pair<int, int>> written;
  } cases[] = {
      // clang-format off
      {"on the page", 0, 2, {"########", "#......#", "##....##", "........", "........"},
       {{0, 2}}},
      {"over the left edge", -6, 4,
       {"........", "........", "##......", ".#......", "##......"}, {{2, 4}}},
      {"over the right edge", 5, 4,
       {"........", "........", ".....###", ".....#..", ".....##."}, {{2, 4}}},
      {"over the top", 0, 0, {"##....##", "........", "........", "........", "........"},
       {{0, 0}}},
      {"below the bottom, its top row on the page", 0, 6,
       {"........", "........", "........", "........", "########"}, {{4, 4}}},
      {"wholly below", 0, 9, kBlank, {}},
      {"wholly above", 0, -1, kBlank, {}},
      {"wholly right, its rows written", 8, 2, kBlank, {{0, 2}}},
      {"far right", INT_MAX, INT_MAX, kBlank, {}},
      {"far left", INT_MIN, 1, kBlank, {{0, 1}}},
      // clang-format on
  };
  for (const Case &c : cases) {
    Recorder r(kSmall);
    kit::draw_map(r, map, 1, 3, c.x, c.y);
    EXPECT_EQ(joined(r.rows()), joined(c.expected)) << c.what;
    EXPECT_EQ(r.written(), c.written) << c.what;
    EXPECT_EQ(r.drew_count(), 1) << c.what << ": a bitmap always counts as drawn";
  }
  Recorder r(kSmall);
  kit::draw_map(r, map, 0, 3, 0, 2);
  kit::draw_map(r, map, 1, 0, 0, 2);
  kit::draw_map(r, nullptr, 1, 3, 0, 2);
  EXPECT_EQ(r.drew_count(), 0) << "an empty or missing bitmap draws nothing";
}

// The text cursor moves one cell a character, however many of them land on
// the page, and stops at the end of the number range.
TEST(CoreDraw, TextCursorAdvance) {
  struct Case {
    const char *text;
    int length, column, after;
  } cases[] = {
      {"abc", 3, 0, 3},
      {"abc", 2, 5, 7},
      {"abc", 100, 0, 3},  // stops at the text's end
      {"a\0c", 3, 0, 1},
      {"abc", 0, 4, 4},
      {"abc", -1, 4, 4},
      {"abc", 3, -2, 1},
      {"abc", 3, INT_MAX - 1, INT_MAX},
      {"abc", 3, INT_MAX, INT_MAX},
      {"abc", 3, INT_MIN, INT_MIN + 3},
  };
  for (const kit::ModeInfo &mode : {kSmall, kText}) {
    for (const Case &c : cases) {
      Recorder r(mode);
      int column = c.column;
      kit::draw_text(r, c.text, c.length, 0, column);
      EXPECT_EQ(column, c.after) << c.text << " from " << c.column << " in mode " << mode.number;
    }
  }
  Recorder r(kSmall);
  int column = 3;
  kit::draw_text(r, nullptr, 5, 0, column);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(r.drew_count(), 0);
}

// A cell that hangs over the page's right or bottom edge keeps the part of
// its glyph on the page; cells wholly off it draw nothing but still move
// the cursor on.
TEST(CoreDraw, TextCellsOverThePagesEdges) {
  constexpr kit::ModeInfo page = {97, true, 12, 10, 16, false};
  auto glyph_pixels = [](unsigned char ch, int x0, int y0, Rows &rows) {
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (kit::kFont8x8[ch][r] & (0x80u >> b)) {
          const int x = x0 + b, y = y0 + r;
          if (x >= 0 && y >= 0 && x < 12 && y < 10) rows[y][x] = '#';
        }
  };
  struct Case {
    int row, column;
    const char *text;
    int first_row, last_row;  // rows written
  } cases[] = {
      // clang-format off
      {0, 1, "W", 0, 7},      // the cell at x 8..15 over the right edge
      {1, 0, "WW", 8, 9},     // cells at y 8..15 over the bottom edge
      {-1, 0, "W", -1, -1},   // above the page: no row written
      {0, -1, "AW", 0, 7},    // the first cell left of the page, the second on it
      {2, 0, "W", -1, -1},    // below the page
      // clang-format on
  };
  for (const Case &c : cases) {
    Recorder r(page);
    int column = c.column;
    kit::draw_text(r, c.text, static_cast<int>(std::string(c.text).size()), c.row, column);
    Rows expected(10, std::string(12, '.'));
    for (int i = 0; c.text[i]; ++i)
      glyph_pixels(static_cast<unsigned char>(c.text[i]), (c.column + i) * 8, c.row * 8, expected);
    EXPECT_EQ(joined(r.rows()), joined(expected)) << c.text << " at " << c.row << "," << c.column;
    std::vector<std::pair<int, int>> written;
    if (c.first_row >= 0) written.push_back({c.first_row, c.last_row});
    EXPECT_EQ(r.written(), written) << c.text << " at " << c.row << "," << c.column;
    EXPECT_EQ(r.drew_count(), 1);
  }
}

// Copies clipped on every side: by the source rectangle running off the
// page, and by the destination running off it. Source pixels are letters,
// one for each place, so a shifted copy shows.
TEST(CoreDraw, CopiesClippedOnEverySide) {
  const Rows source = {"abcdefgh", "ijklmnop", "qrstuvwx", "yzABCDEF", "GHIJKLMN"};
  struct Case {
    const char *what;
    int minx, maxx, miny, maxy, newx, newy;
    Rows expected;
    std::vector<std::pair<int, int>> written;
  } cases[] = {
      // clang-format off
      {"in the page", 1, 2, 0, 1, 4, 3,
       {"........", "........", "....bc..", "....jk..", "........"}, {{2, 3}}},
      {"destination over the left edge", 2, 4, 1, 2, -1, 2,
       {"........", "lm......", "tu......", "........", "........"}, {{1, 2}}},
      {"destination over the right edge", 0, 3, 0, 0, 6, 4,
       {"........", "........", "........", "........", "......ab"}, {{4, 4}}},
      {"destination over the top", 0, 1, 2, 4, 3, 1,
       {"...yz...", "...GH...", "........", "........", "........"}, {{0, 1}}},
      {"destination over the bottom", 5, 6, 0, 2, 0, 5,
       {"........", "........", "........", "fg......", "no......"}, {{3, 4}}},
      {"source over the left and top edges", -2, 1, -1, 1, 4, 4,
       {"........", "........", "........", "......ab", "......ij"}, {{3, 4}}},
      {"source over the right and bottom edges", 6, 9, 3, 6, 0, 6,
       {"........", "........", "........", "EF......", "MN......"}, {{3, 4}}},
      {"source round the whole page, in its place", INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN,
       INT_MAX, source, {{0, 4}}},
      {"destination wholly left", 0, 7, 0, 4, -8, 4, kBlank, {}},
      {"destination wholly below", 0, 7, 0, 4, 0, 9, kBlank, {}},
      {"one pixel", 7, 7, 4, 4, 0, 0,
       {"N.......", "........", "........", "........", "........"}, {{0, 0}}},
      {"inside out", 3, 2, 0, 4, 0, 4, kBlank, {}},
      // clang-format on
  };
  for (const Case &c : cases) {
    Recorder r(kSmall, source);
    kit::transfer(r, c.minx, c.maxx, c.miny, c.maxy, c.newx, c.newy);
    EXPECT_EQ(joined(r.rows()), joined(c.expected)) << c.what;
    EXPECT_EQ(r.written(), c.written) << c.what;
  }
}

// In a planar mode the rectangle and its place go to whole 8-pixel columns
// before they are clipped.
TEST(CoreDraw, PlanarCopiesMoveWholeColumnsThenClip) {
  constexpr kit::ModeInfo planar = {96, true, 24, 1, 16, true};
  const Rows source = {"abcdefghijklmnopqrstuvwx"};
  struct Case {
    int minx, maxx, newx;
    const char *expected;
  } cases[] = {
      {3, 4, 21, "................abcdefgh"},
      {9, 17, -3, "qrstuvwx................"},  // newx -3 goes to -8: the first column is off
      {-5, 2, 12, "................abcdefgh"},  // -8..7 to 8: what is on the page lands at 16
      {16, 30, 0, "qrstuvwx................"},
      {0, 23, 9, "........abcdefghijklmnop"},
  };
  for (const Case &c : cases) {
    Recorder r(planar, source);
    kit::transfer(r, c.minx, c.maxx, 0, 0, c.newx, 0);
    EXPECT_EQ(r.rows()[0], c.expected) << c.minx << ".." << c.maxx << " to " << c.newx;
  }
}

}  // namespace
