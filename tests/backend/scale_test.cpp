// The picture's scaling (KIT_SCALE): where the picture lands, which mode
// pixels each output pixel takes, and how tall each mode row comes out in
// the pictures the window, the page and the recordings show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/present.h"
#include "backend/scale.h"

namespace kit::scale {
namespace {

TEST(BackendScale, PlacesThePictureForEachScaling) {
  const struct {
    Scaling s;
    int mode_w, mode_h, dw, dh;
    layout::Rect dest;
  } cases[] = {
      // sharp and exact fill the 4:3 rectangle.
      {Scaling::sharp, 320, 200, 640, 480, {0, 0, 640, 480}},
      {Scaling::exact, 320, 200, 1000, 800, {20, 40, 960, 720}},
      // whole: whole blocks, rows as near 4:3 as fit (2.4 rows a mode row
      // becomes 2 of 2x2, 3.6 becomes 3 of 3x3, the 4th row not fitting).
      {Scaling::whole, 320, 200, 640, 480, {0, 40, 640, 400}},
      {Scaling::whole, 320, 200, 960, 720, {0, 60, 960, 600}},
      {Scaling::whole, 320, 200, 1280, 960, {0, 80, 1280, 800}},
      {Scaling::whole, 320, 200, 800, 600, {80, 100, 640, 400}},
      {Scaling::whole, 320, 200, 1920, 1080, {320, 40, 1280, 1000}},  // 4x5: wider blocks leave no
                                                                      // row fitting
      {Scaling::whole, 640, 200, 1280, 960, {0, 80, 1280, 800}},      // 2x4: the mode's tall pixels
      {Scaling::whole, 640, 350, 640, 480, {0, 65, 640, 350}},
      {Scaling::whole, 320, 200, 1920, 450, {640, 25, 640, 400}},  // too short for wider blocks
      {Scaling::whole, 320, 200, 300, 200, {17, 0, 266, 200}},     // under 1x: exact's rectangle
  };
  for (const auto &c : cases)
    EXPECT_EQ(place(c.s, c.mode_w, c.mode_h, c.dw, c.dh).dest, c.dest)
        << name(c.s) << " " << c.mode_w << "x" << c.mode_h << " in " << c.dw << "x" << c.dh;
}

TEST(BackendScale, TapsTakeTheNearestPixelOrBlendTwoNeighbours) {
  const struct {
    int out, mode;
    bool linear;
    std::vector<Tap> taps;
  } cases[] = {
      {5, 2, false, {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}}},  // layout::source_row's
      {4, 2, true, {{0, 0}, {0, 0}, {1, 0}, {1, 0}}},           // a whole multiple: nothing blended
      // 5 -> 6: each output middle between two of the mode's, by 9/12,
      // 7/12, 5/12, 3/12 of the second; the ends take the end pixels.
      {6, 5, true, {{0, 0}, {0, 192}, {1, 149}, {2, 107}, {3, 64}, {4, 0}}},
      // 2 -> 5: 2x blocks first (4 pixels), then 4 -> 5; only the middle
      // one lies across the blocks' edge.
      {5, 2, true, {{0, 0}, {0, 0}, {0, 128}, {1, 0}, {1, 0}}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(taps(c.out, c.mode, c.linear), c.taps) << c.mode << " -> " << c.out;
  EXPECT_TRUE(taps(0, 5, true).empty());
}

TEST(BackendScale, BlendsEachChannelOnItsOwn) {
  EXPECT_EQ(mix_channels(0xFF000000u, 0xFFFFFFFFu, 0), 0xFF000000u);
  EXPECT_EQ(mix_channels(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
  EXPECT_EQ(mix_channels(0x00FF00FFu, 0xFF00FF00u, 64), 0x40BF40BFu);
  EXPECT_EQ(mix(Rgb{0, 100, 255}, Rgb{255, 0, 255}, 192), (Rgb{191, 25, 255}));
}

// How a 1-pixel line across mode row r comes out: its ink (the rows it
// covers, a blended row by its share) and how many output rows it touches.
struct Line {
  double ink;
  int touched;
};

std::vector<Line> lines(Scaling s, int dw, int dh) {
  constexpr int kW = 320, kH = 200;
  const layout::Fit fit = place(s, kW, kH, dw, dh);
  present::Spreader<uint32_t> spread;
  spread.layout(kW, kH, fit.dest, s);
  std::vector<Line> out;
  std::vector<uint32_t> picture(static_cast<size_t>(dw) * dh, 0);
  for (int r = 0; r < kH; ++r) {
    std::vector<uint32_t> frame(kW * kH, 0);
    std::fill_n(frame.begin() + r * kW, kW, 0xFFFFFFu);
    std::fill(picture.begin(), picture.end(), 0);
    spread.draw(frame, {0, kH - 1}, picture.data(), dw);
    Line l{0, 0};
    for (int y = 0; y < dh; ++y) {
      const uint32_t v = picture[static_cast<size_t>(y) * dw + fit.dest.x + 7] & 0xFF;
      l.ink += v / 255.0;
      l.touched += v != 0;
    }
    out.push_back(l);
  }
  return out;
}

// exact's rows alternate between two heights, a whole row apart (2 and 3
// in 480 rows); whole's are all one; sharp's carry within a tenth of a row
// of the same ink (2.4 rows in 480) and touch at most one row more than
// that rounded up: each edge is one row of blend at most.
TEST(BackendScale, RowHeightsForEachScaling) {
  const struct {
    Scaling s;
    int dw, dh;
    double ink_min, ink_max;
    int touched_max;
  } cases[] = {
      // clang-format off
      {Scaling::exact, 640, 480, 2, 3, 3},
      {Scaling::exact, 960, 720, 3, 4, 4},
      {Scaling::whole, 640, 480, 2, 2, 2},
      {Scaling::whole, 960, 720, 3, 3, 3},
      {Scaling::sharp, 640, 480, 2.33, 2.50, 4},
      {Scaling::sharp, 960, 720, 3.50, 3.67, 5},
      {Scaling::sharp, 1280, 960, 4.75, 4.84, 6},
      // clang-format on
  };
  for (const auto &c : cases) {
    const std::vector<Line> got = lines(c.s, c.dw, c.dh);
    double lo = 1e9, hi = 0;
    int touched = 0;
    // The first and last rows have only one neighbour to share with.
    for (size_t r = 1; r + 1 < got.size(); ++r) {
      lo = std::min(lo, got[r].ink);
      hi = std::max(hi, got[r].ink);
      touched = std::max(touched, got[r].touched);
    }
    const char *what = name(c.s);
    EXPECT_NEAR(lo, c.ink_min, 0.02) << what << " " << c.dw << "x" << c.dh;
    EXPECT_NEAR(hi, c.ink_max, 0.02) << what << " " << c.dw << "x" << c.dh;
    EXPECT_EQ(touched, c.touched_max) << what << " " << c.dw << "x" << c.dh;
  }
}

}  // namespace
}  // namespace kit::scale
