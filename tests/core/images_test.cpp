// Images of a byte a pixel and text at the pixel cursor (core/images.h),
// on small pages of characters.
#include <gtest/gtest.h>

#include <climits>

#include "char_page.h"

namespace {

using char_page::joined;
using char_page::kAll;
using char_page::Page;
using char_page::Rows;

TEST(CoreImages, ImagesOutAndBack) {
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

TEST(CoreImages, DrawImagesRiseFromTheCursor) {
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
TEST(CoreImages, PrintAtThePixelCursor) {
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
  } cases[] = {{"abc", 3, 0, 24},
               {"a\0c", 3, 0, 8},
               {"abc", -1, 5, 5},
               {"abc", 3, INT_MAX - 9, INT_MAX},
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
