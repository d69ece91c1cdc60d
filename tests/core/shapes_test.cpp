// The shapes together (core/shapes.h): each drawn within a clipping region
// shows the pixels it shows unclipped.
#include <gtest/gtest.h>

#include "char_page.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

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
      {"line through two sides",
       [](Page &p, const kit::Clip &c) { kit::line(p, 3, 4, 40, 30, c); }},
      {"line through top and bottom",
       [](Page &p, const kit::Clip &c) { kit::line(p, 25, 0, 23, 39, c); }},
      {"dash through the left side",
       [](Page &p, const kit::Clip &c) { kit::line(p, 0, 17, 47, 19, c, 0xCCCC); }},
      {"triangle", [](Page &p, const kit::Clip &c) { kit::polygon(p, tri, 3, c); }},
      {"filled triangle", [](Page &p, const kit::Clip &c) { kit::polyfill(p, tri, 3, c); }},
      {"filled star, even-odd", [](Page &p, const kit::Clip &c) { kit::polyfill(p, star, 5, c); }},
      {"ellipse over every side",
       [](Page &p, const kit::Clip &c) { kit::ellipse(p, 24, 18, 6, 4, false, c); }},
      {"filled ellipse",
       [](Page &p, const kit::Clip &c) { kit::ellipse(p, 21, 16, 7, 5, true, c); }},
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
    EXPECT_NE(clipped.text(), joined(Rows(kH, std::string(kW, '.'))))
        << what << " misses the window";
  }
}

}  // namespace
