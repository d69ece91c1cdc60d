// The ellipses and circles of core/ellipses.h at their edges, on small
// pages of characters.
#include <gtest/gtest.h>

#include "char_page.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

// Ellipses by their radii: 0 is one pixel, a negative radius nothing, the
// outline lies on the filled shape and closes round it, and radii of any
// size cost no more than the page.
TEST(CoreEllipses, EllipsesAtTheirEdges) {
  struct Case {
    const char *what;
    int x, y, a, b;
    Rows outline, filled;
  } cases[] = {
      {"radius 0",
       3,
       2,
       0,
       0,
       {"........", "........", "...#....", "........", "........"},
       {"........", "........", "...#....", "........", "........"}},
      {"radius 1: 3 pixels across",
       3,
       2,
       1,
       1,
       {"........", "..###...", "..#.#...", "..###...", "........"},
       {"........", "..###...", "..###...", "..###...", "........"}},
      {"3 by 2",
       3,
       2,
       3,
       2,
       {".#####..", "#.....#.", "#.....#.", "#.....#.", ".#####.."},
       {".#####..", "#######.", "#######.", "#######.", ".#####.."}},
      {"5 by 2, its outline wider than a pixel where rows step in",
       5,
       2,
       5,
       2,
       {"..######", "##......", "#.......", "##......", "..######"},
       {"..######", "########", "########", "########", "..######"}},
      {"a flat one",
       4,
       2,
       3,
       0,
       {"........", "........", ".#######", "........", "........"},
       {"........", "........", ".#######", "........", "........"}},
      {"a negative radius", 3, 2, -1, 2, Rows(5, "........"), Rows(5, "........")},
      {"centred off the page", -20, 2, 3, 2, Rows(5, "........"), Rows(5, "........")},
      {"radii beyond the limit: the page is inside", 3, 2, INT_MAX, INT_MAX, Rows(5, "........"),
       Rows(5, "########")},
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
TEST(CoreEllipses, CirclesShowRound) {
  struct Case {
    int width, height, radius, vertical;
  } cases[] = {
      {320, 200, 6, 5},   {320, 200, 12, 10},         {320, 200, 3, 3},  // 2.5 rounds up
      {320, 200, 0, 0},   {320, 200, 1, 1},           {640, 480, 37, 37},
      {640, 350, 48, 35}, {320, 200, INT_MAX, 13653},  // the largest radius, 16383, times 5/6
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

}  // namespace
