// The toolkit's 5 by 5 font, read back from page memory.
#include <gtest/gtest.h>

#include <string>

#include "fg.h"
#include "image.h"
#include "testing.h"
#include "toolkit.h"

namespace {

class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::testing::start_headless();
    open_screen(13);
    paint_background();
    before_ = test::capture_page(0);
  }
  // A background of distinct colours, so that "left as it was" shows.
  static void paint_background() {
    for (int x = 0; x < 320; ++x) {
      fg_setcolor(x % 7 + 1);
      fg_rect(x, x, 0, 199);
    }
    fg_setcolor(14);
  }
  test::Image before_;
};

// The capital A, as its five bytes 88 F8 88 50 20 say from the bottom row up.
TEST_F(Font, CapitalAIsDrawnRowByRowFromTheBaselineUp) {
  draw_char('A', 100, 50);
  const char *art[] = {"..#..", ".#.#.", "#...#", "#####", "#...#"};  // rows 46 to 50
  test::Image expected = before_;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col)
      if (art[row][col] == '#') expected.set(100 + col, 46 + row, 14);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "font-capital-a"));
}

TEST_F(Font, LowerCaseDrawsAsCapitalsAndDigitZeroAsLetterO) {
  draw_text("the rain 0", 10, 20);
  const test::Image lower = test::crop(test::capture_page(0), 10, 69, 16, 20);
  paint_background();
  draw_text("THE RAIN O", 10, 20);
  EXPECT_TRUE(
      test::same_image(lower, test::crop(test::capture_page(0), 10, 69, 16, 20), "font-lower"));
}

// Codes without a glyph leave their cell as it was, and the next character
// still lands 6 pixels on.
TEST_F(Font, CodesWithoutAGlyphLeaveTheirCellAlone) {
  test::Image expected = before_;
  int y = 10;
  for (unsigned char c : {' ', '!', '@', '_', '\x01', '\x7f', '\x80', '\xff'}) {
    const char text[] = {'.', static_cast<char>(c), '.', 0};
    draw_text(text, 100, y);
    expected.set(101, y, 14);  // a full stop is the one pixel (x + 1, y)
    expected.set(113, y, 14);
    y += 10;
  }
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "font-no-glyph"));
}

TEST_F(Font, GraphicsCursorEndsOnTheLastCharactersAnchor) {
  fg_move(7, 9);
  draw_text("", 100, 50);
  EXPECT_TRUE(test::same_image(test::capture_page(0), before_, "font-empty"));
  draw_char(0, 100, 50);  // a code 0 is an empty text
  EXPECT_TRUE(test::same_image(test::capture_page(0), before_, "font-code-0"));
  // The cursor is seen through the next bitmap drawn at it.
  static const unsigned char dot[] = {0x80};
  fg_setcolor(15);
  fg_drawmap(dot, 1, 1);
  EXPECT_EQ(kit::testing::pixel(0, 7, 9), 15);
  draw_text("AB!", 30, 60);
  fg_drawmap(dot, 1, 1);
  EXPECT_EQ(kit::testing::pixel(0, 42, 60), 15);
}

TEST_F(Font, DrawingOverInAnotherColourRecoloursOnlyTheGlyphs) {
  draw_text("SPAIN", 40, 80);
  test::Image expected = test::capture_page(0);
  for (uint8_t &p : expected.pixels)
    if (p == 14) p = 9;  // the background holds no 14
  fg_setcolor(9);
  draw_text("SPAIN", 40, 80);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "font-recolour"));
}

TEST(CentreX, HalvesTheSumTowardZero) {
  struct Case {
    const char *text;
    int16_t left, right, x;
  } cases[] = {
      // clang-format off
      {"ABC", 0, 319, 150},         // 159 - 9
      {"0123456789", -5, 0, -32},   // -2 (not -3) - 30
      {"", 10, 21, 15},
      {"AB", -7, -2, -10},          // -4 - 6
      {"A long line wider than the span", 100, 110, 12},  // starts left of left
      // clang-format on
  };
  for (const Case &c : cases) EXPECT_EQ(centre_x(c.text, c.left, c.right), c.x) << c.text;
}

}  // namespace
