// Where a window puts the picture and how its points map to mode pixels
// (layout.h).
#include <gtest/gtest.h>

#include <vector>

#include "backend/layout.h"

namespace kit {
namespace {

using layout::Point;
using layout::Rect;

TEST(Layout, PictureIsTheLargestWholeScaleOf4By3Centred) {
  struct Case {
    int dw, dh;
    int scale;
    Rect dest;
  } cases[] = {
      {320, 240, 1, {0, 0, 320, 240}},
      {960, 720, 3, {0, 0, 960, 720}},
      {1000, 800, 3, {20, 40, 960, 720}},     // bars all round
      {1100, 700, 2, {230, 110, 640, 480}},   // the height decides
      {1920, 1080, 4, {320, 60, 1280, 960}},  // a 16:9 desktop in fullscreen
      {3840, 2160, 9, {480, 0, 2880, 2160}},
      {200, 150, 0, {0, 0, 200, 150}},  // under 1x: shrunk, still 4:3
      {400, 150, 0, {100, 0, 200, 150}},
  };
  for (const Case &c : cases) {
    const layout::Fit f = layout::fit_picture(320, c.dw, c.dh);
    EXPECT_EQ(f.scale, c.scale) << c.dw << "x" << c.dh;
    EXPECT_EQ(f.dest, c.dest) << c.dw << "x" << c.dh;
  }
}

// The 640-wide modes take a 640x480 picture at each scale: 350 rows
// spread over 480 (each on one or two picture rows, none lost), 480 rows
// one to one; and a point maps back to the pixel it shows.
TEST(Layout, WideModesFill4By3) {
  EXPECT_EQ(layout::display_height(640), 480);
  const layout::Fit f = layout::fit_picture(640, 1920, 1080);
  EXPECT_EQ(f.scale, 2);
  EXPECT_EQ(f.dest, (Rect{320, 60, 1280, 960}));
  for (const int mode_h : {350, 480}) {
    for (const int rows : {480, 960}) {
      int previous = -1;
      for (int r = 0; r < rows; ++r) {
        const int m = layout::source_row(r, rows, mode_h);
        EXPECT_TRUE(m == previous || m == previous + 1) << mode_h << " row " << r;
        previous = m;
      }
      EXPECT_EQ(previous, mode_h - 1) << mode_h << " over " << rows;
    }
    for (const Point p : {Point{0, 0}, Point{639, mode_h - 1}, Point{320, mode_h / 2}}) {
      const Point d = layout::to_drawable(f.dest, 640, mode_h, p.x, p.y);
      EXPECT_EQ(layout::to_mode(f.dest, 640, mode_h, d.x, d.y), p) << mode_h;
    }
  }
}

TEST(Layout, EachModeRowGetsItsShareOfTheRowsInOrder) {
  // 200 rows over 240 * s: every mode row shows, in order, on 1.2 * s
  // rows rounded down or up; from 5x on, on exactly 6s/5 rows each.
  for (int s = 1; s <= 8; ++s) {
    const int rows = 240 * s;
    std::vector<int> shown(200, 0);
    int previous = 0;
    for (int r = 0; r < rows; ++r) {
      const int m = layout::source_row(r, rows, 200);
      ASSERT_GE(m, previous) << "scale " << s << " row " << r;
      ASSERT_LE(m, previous + 1) << "scale " << s << " row " << r;
      previous = m;
      ++shown[m];
    }
    for (int m = 0; m < 200; ++m) {
      EXPECT_GE(shown[m], 6 * s / 5) << "scale " << s << " mode row " << m;
      EXPECT_LE(shown[m], (6 * s + 4) / 5) << "scale " << s << " mode row " << m;
    }
  }
}

TEST(Layout, PointsAndModePixelsMapBothWays) {
  for (const auto &[dw, dh] : {std::pair{320, 240}, {1000, 800}, {1100, 700}, {1920, 1080}}) {
    const Rect d = layout::fit_picture(320, dw, dh).dest;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const Point p = layout::to_drawable(d, 320, 200, x, y);
        ASSERT_EQ(layout::to_mode(d, 320, 200, p.x, p.y), (Point{x, y}))
            << dw << "x" << dh << " pixel " << x << "," << y;
      }
  }
}

TEST(Layout, PointsOutsideThePictureClampToItsEdge) {
  const Rect d = layout::fit_picture(320, 1100, 700).dest;  // 640x480 at (230, 110)
  struct Case {
    int dx, dy;
    Point want;
  } cases[] = {
      // clang-format off
      {230, 110, {0, 0}},     {231, 112, {0, 0}},     {232, 112, {1, 0}},     {232, 113, {1, 1}},
      {869, 589, {319, 199}}, {10, 10, {0, 0}},       {1099, 699, {319, 199}},
      {-50, 300, {0, 79}},    {500, 5000, {135, 199}},
      // clang-format on
  };
  for (const Case &c : cases)
    EXPECT_EQ(layout::to_mode(d, 320, 200, c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}

TEST(Layout, WindowOpensAtTheLargestScaleFittingFourFifthsOfTheDesktop) {
  struct Case {
    int w, h, scale;
  } cases[] = {{1280, 1024, 3}, {800, 600, 2}, {1920, 1080, 3}, {2560, 1440, 4},
               {3840, 2160, 7}, {640, 480, 1}, {300, 200, 1}};
  for (const Case &c : cases)
    EXPECT_EQ(layout::default_scale(320, c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace kit
