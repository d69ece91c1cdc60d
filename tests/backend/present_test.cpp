// Putting a frame on a screen: when a present is due, and spreading mode
// rows over pictures of every size the window, the web page and the
// recordings use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/layout.h"
#include "backend/present.h"

namespace kit::present {
namespace {

constexpr int kModeW = 320, kModeH = 200;

// A frame whose every pixel differs from its neighbours.
std::vector<uint32_t> numbered_frame() {
  std::vector<uint32_t> frame(kModeW * kModeH);
  for (int i = 0; i < kModeW * kModeH; ++i) frame[i] = static_cast<uint32_t>(i * 7 + 1);
  return frame;
}

// A picture of the frame's rows `shown` spread over `dest` in a buffer of
// buf_w x buf_h, drawn once by the spreader and once by the layout's rules
// pixel by pixel; everything outside what they draw stays kUntouched.
template <class Pixel>
struct Pictures {
  static constexpr Pixel kUntouched = 3;
  std::vector<Pixel> drawn, wanted;
  Span span;
};

template <class Pixel>
Pictures<Pixel> spread(const layout::Rect &dest, int buf_w, int buf_h, frame::Rows shown) {
  const std::vector<uint32_t> frame = numbered_frame();
  Pictures<Pixel> p;
  p.drawn.assign(static_cast<size_t>(buf_w) * buf_h, Pictures<Pixel>::kUntouched);
  p.wanted = p.drawn;
  Spreader<Pixel> s;
  s.layout(kModeW, kModeH, dest);
  p.span = s.draw(frame, shown, p.drawn.data(), static_cast<size_t>(buf_w));
  for (int y = 0; y < dest.h; ++y) {
    const int src = layout::source_row(y, dest.h, kModeH);
    if (src < shown.first || src > shown.last) continue;
    for (int x = 0; x < dest.w; ++x)
      p.wanted[static_cast<size_t>(dest.y + y) * buf_w + dest.x + x] =
          static_cast<Pixel>(frame[src * kModeW + x * kModeW / dest.w]);
  }
  return p;
}

// Every picture a window, a page or a recording lays out: whole scales
// (the fast widening), a picture narrower than the mode (the column table),
// and one wider but not a whole multiple.
const struct Case {
  int buf_w, buf_h;
  layout::Rect dest;
} kCases[] = {
    {320, 240, {0, 0, 320, 240}},     {640, 480, {0, 0, 640, 480}},
    {1000, 800, {20, 40, 960, 720}},  {1920, 1080, {320, 60, 1280, 960}},
    {1600, 1200, {0, 0, 1600, 1200}}, {3840, 2160, {480, 0, 2880, 2160}},
    {200, 150, {0, 0, 200, 150}},     {400, 150, {100, 0, 200, 150}},
    {500, 400, {10, 12, 480, 360}},   {320, 200, {0, 0, 320, 200}},  // a recording pixel for pixel
};

TEST(BackendPresent, SpreadsTheWholeFrameAsTheLayoutPlacesEachPixel) {
  for (const Case &c : kCases) {
    const auto wide = spread<uint32_t>(c.dest, c.buf_w, c.buf_h, {0, kModeH - 1});
    EXPECT_EQ(wide.span, (Span{0, c.dest.h})) << c.dest.w << "x" << c.dest.h;
    EXPECT_TRUE(wide.drawn == wide.wanted) << c.dest.w << "x" << c.dest.h;
    // A recording's palette indexes.
    const auto narrow = spread<uint8_t>(c.dest, c.buf_w, c.buf_h, {0, kModeH - 1});
    EXPECT_TRUE(narrow.drawn == narrow.wanted) << c.dest.w << "x" << c.dest.h << " in bytes";
  }
}

TEST(BackendPresent, DrawsOnlyTheRowsShowingTheChangedModeRows) {
  for (const Case &c : kCases)
    for (const frame::Rows shown :
         {frame::Rows{0, 0}, frame::Rows{57, 65}, frame::Rows{199, 199}}) {
      const auto p = spread<uint32_t>(c.dest, c.buf_w, c.buf_h, shown);
      EXPECT_TRUE(p.drawn == p.wanted) << c.dest.w << "x" << c.dest.h << " rows " << shown.first;
      EXPECT_EQ(p.span, rows_showing(shown, c.dest.h, kModeH));
    }
}

// sharp's pixels, each from its column's and its row's taps (scale.h) on the
// mode pixels themselves: across first, then down. Rows of equal pixels
// stand among the numbered ones, as edges do in a picture.
TEST(BackendPresent, SharpBlendsEveryPixelByItsTaps) {
  std::vector<uint32_t> frame = numbered_frame();
  for (int r = 40; r < 60; ++r)
    std::copy_n(frame.begin() + 40 * kModeW, kModeW, frame.begin() + r * kModeW);
  for (int x = 100; x < 140; ++x) frame[90 * kModeW + x] = frame[91 * kModeW + x];
  for (const layout::Rect dest : {layout::Rect{0, 0, 640, 480}, layout::Rect{0, 0, 960, 720},
                                  layout::Rect{0, 0, 1280, 960}, layout::Rect{0, 0, 1600, 1200},
                                  layout::Rect{0, 0, 1000, 750}, layout::Rect{0, 0, 400, 300}}) {
    Spreader<uint32_t> s;
    s.layout(kModeW, kModeH, dest, Scaling::sharp);
    std::vector<uint32_t> drawn(static_cast<size_t>(dest.w) * dest.h, 3);
    s.draw(frame, {0, kModeH - 1}, drawn.data(), static_cast<size_t>(dest.w));
    const auto columns = scale::columns(Scaling::sharp, dest.w, kModeW);
    const auto rows = scale::rows(Scaling::sharp, dest.h, kModeH);
    auto across = [&](int r, int x) {
      const scale::Tap c = columns[x];
      const uint32_t a = frame[r * kModeW + c.first];
      return c.weight == 0 ? a : scale::mix_channels(a, frame[r * kModeW + c.first + 1], c.weight);
    };
    int wrong = 0;
    for (int y = 0; y < dest.h; ++y)
      for (int x = 0; x < dest.w; ++x) {
        const scale::Tap t = rows[y];
        const uint32_t a = across(t.first, x);
        const uint32_t want =
            t.weight == 0 ? a : scale::mix_channels(a, across(t.first + 1, x), t.weight);
        wrong += drawn[static_cast<size_t>(y) * dest.w + x] != want;
      }
    EXPECT_EQ(wrong, 0) << dest.w << "x" << dest.h;
  }
}

// Only the columns asked for, where the picture is a whole multiple of the
// mode across; elsewhere the whole width. Either way, what is drawn is what
// drawing everything would give.
TEST(BackendPresent, DrawsOnlyTheColumnsAskedForAtAWholeScale) {
  const std::vector<uint32_t> before(kModeW * kModeH, 5), after = numbered_frame();
  const frame::Rows shown{50, 65};
  const frame::Columns across{100, 111};
  const struct {
    layout::Rect dest;
    Scaling scaling;
    Span columns;
  } cases[] = {
      {{0, 0, 960, 720}, Scaling::sharp, {300, 333}},
      {{0, 0, 640, 480}, Scaling::exact, {200, 222}},
      {{0, 0, 1000, 750}, Scaling::sharp, {0, 1000}},
  };
  for (const auto &c : cases) {
    Spreader<uint32_t> s;
    s.layout(kModeW, kModeH, c.dest, c.scaling);
    EXPECT_EQ(s.columns_showing(across), c.columns) << c.dest.w;
    const size_t w = static_cast<size_t>(c.dest.w);
    std::vector<uint32_t> part(w * c.dest.h), whole(w * c.dest.h);
    s.draw(before, {0, kModeH - 1}, part.data(), w);
    whole = part;
    s.draw(after, shown, whole.data(), w);
    const Span rows = s.draw(after, shown, part.data(), w, across);
    EXPECT_EQ(rows, s.rows_showing(shown));
    int wrong = 0;
    for (int y = 0; y < c.dest.h; ++y)
      for (int x = 0; x < c.dest.w; ++x) {
        const bool in = x >= c.columns.first && x < c.columns.end;
        const size_t i = y * w + x;
        wrong += part[i] != (in ? whole[i] : before[0]);  // outside the rows both are `before`
      }
    EXPECT_EQ(wrong, 0) << c.dest.w << "x" << c.dest.h;
  }
}

TEST(BackendPresent, RowsShowingNeighbouringRunsMeetWithoutGapOrOverlap) {
  for (const int rows : {150, 200, 240, 480, 720, 1080, 2160})
    for (const int split : {0, 1, 99, 198}) {
      const Span above = rows_showing({0, split}, rows, kModeH);
      const Span below = rows_showing({split + 1, kModeH - 1}, rows, kModeH);
      EXPECT_EQ(above.first, 0) << rows;
      EXPECT_EQ(above.end, below.first) << rows << " split after " << split;
      EXPECT_EQ(below.end, rows) << rows;
    }
  EXPECT_TRUE(rows_showing({5, 4}, 480, kModeH).empty());
  // A picture shorter than the mode leaves some mode rows on no row at all.
  EXPECT_TRUE(rows_showing({3, 3}, 150, kModeH).empty());
}

TEST(BackendPresent, ColumnTableShowsEachColumnsModeColumn) {
  EXPECT_EQ(column_table(4, 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(column_table(8, 4), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(column_table(3, 6), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(column_table(5, 4), (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_TRUE(column_table(0, 4).empty());
}

TEST(BackendPresent, PresentsAChangeAtMostOnceAFramePeriod) {
  Schedule s;
  // A screen starts with nothing on it: the first present is due at once
  // and shows everything.
  EXPECT_TRUE(s.due(0, 0));
  EXPECT_TRUE(s.redraw_all());
  s.presented(0, 1000);
  EXPECT_FALSE(s.redraw_all());
  EXPECT_FALSE(s.changed(0));
  EXPECT_FALSE(s.due(0, 1000 + kFramePeriod));  // nothing new
  EXPECT_TRUE(s.changed(1));
  EXPECT_FALSE(s.due(1, 1000 + kFramePeriod - 1));  // too soon
  EXPECT_EQ(s.next(), 1000 + kFramePeriod);
  EXPECT_TRUE(s.due(1, 1000 + kFramePeriod));
  s.presented(1, 1000 + kFramePeriod);
  // Laid out again: the same picture is due again, whole.
  s.redraw();
  EXPECT_TRUE(s.changed(1));
  EXPECT_TRUE(s.redraw_all());
  EXPECT_TRUE(s.due(1, 1000 + 2 * kFramePeriod));
}

}  // namespace
}  // namespace kit::present
