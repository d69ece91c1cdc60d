// The frame a back-end composes with the pointer over the page, and the rows
// it reports changed (frame.h).
#include <gtest/gtest.h>

#include <vector>

#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/page_copy.h"

namespace kit {
namespace {

class Frame : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 200;
  // Colours as their palette index plus one, so that black is 1, not 0;
  // white 9999 and black 1 as the pointer uses them.
  static uint32_t map(Rgb c) {
    if (c == Rgb{255, 255, 255}) return 9999;
    for (int i = 0; i < 4; ++i)
      if (c == kPalette[i]) return static_cast<uint32_t>(i + 1);
    return 0;
  }
  static constexpr Rgb kPalette[4] = {{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {170, 0, 0}};

  Frame() : page(W * H, 1) {}
  Picture picture() const {
    Picture p;
    p.pixels = page.data();
    p.width = W;
    p.height = H;
    p.palette = kPalette;
    p.colours = 4;
    p.pointer_shown = shown;
    p.pointer_x = px;
    p.pointer_y = py;
    p.row_stamps = stamps.empty() ? nullptr : stamps.data();
    return p;
  }
  frame::Rows update(bool all = false) { return f.update(picture(), W, H, map, all); }
  uint32_t at(int x, int y) const { return f.pixels()[y * W + x]; }

  std::vector<uint8_t> page;
  std::vector<uint64_t> stamps;  // empty: the picture has none
  bool shown = false;
  int px = 0, py = 0;
  frame::Frame f;
};

constexpr uint32_t kBlue = 2, kBlack = 1, kWhite = 9999;

TEST_F(Frame, PointerIsAWhiteArrowOutlinedInBlackWithItsHotSpotAtTheTip) {
  shown = true;
  px = 100;
  py = 50;
  update(true);
  EXPECT_EQ(at(100, 50), kBlack);  // the tip is the hot spot, on the pointer's position
  EXPECT_EQ(at(99, 50), kBlue);
  EXPECT_EQ(at(100, 49), kBlue);
  EXPECT_EQ(at(101, 52), kWhite);
  EXPECT_EQ(at(101, 60), kWhite);
  // 11 wide and 16 tall.
  int minx = W, maxx = -1, miny = H, maxy = -1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (at(x, y) != kBlue) {
        minx = std::min(minx, x), maxx = std::max(maxx, x);
        miny = std::min(miny, y), maxy = std::max(maxy, y);
      }
  EXPECT_EQ(minx, 100);
  EXPECT_EQ(maxx, 110);
  EXPECT_EQ(miny, 50);
  EXPECT_EQ(maxy, 65);
  EXPECT_EQ(page, std::vector<uint8_t>(W * H, 1)) << "the pointer went into page memory";
}

TEST_F(Frame, PointerIsClippedAtTheScreenEdges) {
  shown = true;
  px = 318;
  py = 195;
  update(true);
  EXPECT_EQ(at(318, 195), kBlack);
  EXPECT_EQ(at(319, 196), kBlack);
  EXPECT_EQ(at(319, 197), kWhite);
  px = -5;
  py = -5;
  update();
  // The arrow's row 5, column 5 lands on (0, 0): the edge of its outline.
  EXPECT_EQ(at(0, 0), kBlack);
  EXPECT_EQ(at(0, 1), kWhite);
  EXPECT_EQ(at(318, 195), kBlue) << "the pointer left something behind";
}

TEST_F(Frame, ReportsTheRowsThatChanged) {
  EXPECT_EQ(update(true), (frame::Rows{0, H - 1}));
  EXPECT_TRUE(update().empty());
  page[57 * W + 300] = 2;
  EXPECT_EQ(update(), (frame::Rows{57, 57}));
  EXPECT_EQ(at(300, 57), 3u);
  page[58 * W] = 3;
  page[60 * W] = 3;
  EXPECT_EQ(update(), (frame::Rows{58, 60}));
  EXPECT_EQ(f.runs(), (std::vector<frame::Rows>{{58, 58}, {60, 60}}));
  EXPECT_EQ(f.columns(), (frame::Columns{0, 1})) << "the page's changes, first to last column";
  page[59 * W + 100] = 2;
  page[59 * W + 207] = 2;
  update();
  EXPECT_EQ(f.columns(), (frame::Columns{100, 208}));
  // The pointer appears: its 16 rows and 11 columns; it moves: old and new.
  shown = true;
  px = 10;
  py = 10;
  EXPECT_EQ(update(), (frame::Rows{10, 25}));
  EXPECT_EQ(f.columns(), (frame::Columns{10, 21}));
  py = 100;
  px = 40;
  EXPECT_EQ(update(), (frame::Rows{10, 115}));
  EXPECT_EQ(f.runs(), (std::vector<frame::Rows>{{10, 25}, {100, 115}}))
      << "the rows between the two places are no change";
  EXPECT_EQ(f.columns(), (frame::Columns{10, 51}));
  // Moved with the page changed too: the pointer's columns and the page's;
  // cut at the edge.
  px = W - 4;
  page[105 * W + 200] = 2;
  update();
  EXPECT_EQ(f.columns(), (frame::Columns{40, W}));
  px = 60;
  page[105 * W + 200] = 1;
  page[30 * W + 5] = 2;
  update();
  EXPECT_EQ(f.columns(), (frame::Columns{5, W}));
  px = W - 4;
  page[30 * W + 5] = 1;
  update();
  page[105 * W + 200] = 1;
  update();
  px = 40;
  EXPECT_EQ(update(), (frame::Rows{100, 115}));
  EXPECT_EQ(f.columns(), (frame::Columns{40, W}));
  px = 10;
  update();
  EXPECT_EQ(at(10, 10), kBlue);
  EXPECT_EQ(at(10, 100), kBlack);
  // It goes away and the page shows again.
  shown = false;
  EXPECT_EQ(update(), (frame::Rows{100, 115}));
  EXPECT_EQ(at(10, 100), kBlue);
  // Another picture in the palette redoes everything.
  const Rgb other[4] = {{0, 0, 0}, {0, 170, 0}, {0, 0, 170}, {170, 0, 0}};
  Picture p = picture();
  p.palette = other;
  EXPECT_EQ(f.update(p, W, H, map, false), (frame::Rows{0, H - 1}));
  EXPECT_EQ(at(0, 0), 3u);
}

TEST_F(Frame, WithRowStampsLooksOnlyAtTheRowsWrittenSince) {
  stamps.assign(H, 1);
  EXPECT_EQ(update(true), (frame::Rows{0, H - 1}));
  // A change the stamps do not tell of is not looked for...
  page[57 * W + 300] = 2;
  EXPECT_TRUE(update().empty());
  // ...one they do is, and a row written over with what it held is no change.
  stamps[57] = 2;
  stamps[80] = 2;
  EXPECT_EQ(update(), (frame::Rows{57, 57}));
  EXPECT_EQ(at(300, 57), 3u);
  EXPECT_TRUE(update().empty()) << "rows seen once are not seen again";
  // Another page, even with old stamps, is compared row by row.
  std::vector<uint8_t> other = page;
  other[120 * W + 5] = 3;
  Picture p = picture();
  p.pixels = other.data();
  EXPECT_EQ(f.update(p, W, H, map, false), (frame::Rows{120, 120}));
  EXPECT_EQ(at(5, 120), 4u);
}

// The rows written since are found wherever they fall among the blocks of
// 16 rows the search takes at once, and only those newer than `seen`: by
// the rows' stamps alone, and with the blocks' stamps beside them.
TEST(FrameNextWritten, FindsTheFirstRowNewerThanSeen) {
  struct Case {
    int h, from;
    std::vector<int> newer;  // rows stamped after `seen`
    int want;
  };
  const Case cases[] = {
      {200, 0, {}, 200},        {200, 0, {0}, 0},       {200, 0, {15}, 15},
      {200, 0, {16}, 16},       {200, 0, {191}, 191},   {200, 0, {192}, 192},
      {200, 0, {199}, 199},     {200, 0, {40, 41}, 40}, {200, 41, {40, 41}, 41},
      {200, 42, {40, 41}, 200}, {7, 0, {6}, 6},         {7, 0, {}, 7},
      {200, 200, {}, 200},
  };
  constexpr uint64_t seen = 1000;
  for (const Case &c : cases) {
    std::vector<uint64_t> stamps(c.h, seen);         // written when last seen: not newer
    for (int i = 0; i < c.h; i += 3) stamps[i] = i;  // older still
    for (const int y : c.newer) stamps[y] = y % 2 ? seen + 1 : seen + (uint64_t{1} << 40);
    std::vector<uint64_t> blocks((c.h + kStampBlock - 1) / kStampBlock, 0);
    for (int y = 0; y < c.h; ++y)
      blocks[y / kStampBlock] = std::max(blocks[y / kStampBlock], stamps[y]);
    const uint64_t *const with[] = {nullptr, blocks.data()};
    for (const uint64_t *block : with)
      EXPECT_EQ(frame::next_written(stamps.data(), block, c.from, c.h, seen), c.want)
          << "h " << c.h << " from " << c.from << " first newer "
          << (c.newer.empty() ? -1 : c.newer[0]) << (block ? " with blocks" : "");
  }
}

// The changed columns run from the first differing byte to the last,
// wherever those fall among the eight-byte words compared from either end,
// and rows that are the same have none.
TEST(FrameDiffering, FindsTheFirstAndLastColumnThatDiffer) {
  struct Case {
    int w;
    std::vector<int> differ;  // columns whose bytes differ
    frame::Columns want;
  };
  const Case cases[] = {
      {320, {}, {0, 0}},
      {320, {0}, {0, 1}},
      {320, {319}, {319, 320}},
      {320, {7, 8}, {7, 9}},
      {320, {100, 207}, {100, 208}},
      {320, {0, 319}, {0, 320}},
      {321, {320}, {320, 321}},
      {5, {2}, {2, 3}},
      {5, {}, {0, 0}},
      {16, {8}, {8, 9}},
      {1, {0}, {0, 1}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> a(c.w, 7), b(c.w, 7);
    for (const int x : c.differ) b[x] = 8;
    const frame::Columns got = frame::differing(a.data(), b.data(), c.w);
    if (c.differ.empty()) {
      EXPECT_GE(got.first, got.end) << "w " << c.w << ": the same rows";
      continue;
    }
    EXPECT_EQ(got, c.want) << "w " << c.w << " first " << c.differ.front();
  }
}

// A page copy says, row by row, the columns that changed since its last
// look, and every column of every row when all of them are to be redone.
TEST(PageCopyColumns, SaysTheColumnsEachChangedRowChangedIn) {
  constexpr int W = 40, H = 6;
  std::vector<uint8_t> page(W * H, 1);
  const Rgb palette[2] = {{0, 0, 0}, {0, 0, 170}};
  Picture p;
  p.pixels = page.data();
  p.width = W;
  p.height = H;
  p.palette = palette;
  p.colours = 2;
  frame::PageCopy copy;
  std::vector<uint8_t> rows;
  std::vector<frame::Columns> columns;
  copy.update(p, false, &rows, &columns);
  EXPECT_EQ(columns, std::vector<frame::Columns>(H, frame::Columns{0, W})) << "the first look";
  page[1 * W + 3] = 0;
  page[1 * W + 30] = 0;
  page[4 * W + 39] = 0;
  EXPECT_EQ(copy.update(p, false, &rows, &columns), (frame::Rows{1, 4}));
  EXPECT_EQ(rows, (std::vector<uint8_t>{0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(columns[1], (frame::Columns{3, 31}));
  EXPECT_EQ(columns[4], (frame::Columns{39, 40}));
  EXPECT_EQ(copy.row(1)[30], 0) << "the copy took the change";
  copy.update(p, true, &rows, &columns);
  EXPECT_EQ(columns, std::vector<frame::Columns>(H, frame::Columns{0, W})) << "all asked for";
}

}  // namespace
}  // namespace kit
