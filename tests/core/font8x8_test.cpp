// The adapter's character font (font8x8.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include "font8x8.h"

namespace kit {
namespace {

bool blank(int code) {
  return std::all_of(kFont8x8[code], kFont8x8[code] + 8,
                     [](uint8_t row) { return row == 0; });
}

TEST(Font8x8, BlankCharacters) {
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(code)) << code;
}

TEST(Font8x8, PrintableAsciiAreDrawnAndAllDifferent) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int code = 0x21; code <= 0x7E; ++code) {
    EXPECT_FALSE(blank(code)) << "'" << char(code) << "' is blank";
    std::array<uint8_t, 8> glyph;
    std::copy(kFont8x8[code], kFont8x8[code] + 8, glyph.begin());
    EXPECT_TRUE(seen.insert(glyph).second)
        << "'" << char(code) << "' repeats an earlier glyph";
  }
}

// The block elements pin down row order and bit order.
TEST(Font8x8, BlockElements) {
  struct Case {
    int code;
    uint8_t rows[8];
  };
  const Case cases[] = {
      {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full
      {0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // lower half
      {0xDD, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
      {0xDE, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right half
      {0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},  // upper half
  };
  for (const Case &c : cases) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(kFont8x8[c.code][row], c.rows[row])
          << "code " << c.code << " row " << row;
    }
  }
}

// Punctuation that sits high or low in its cell, so that characters landing
// one code off, or upside down, show.
TEST(Font8x8, PunctuationHeight) {
  struct Case {
    char ch;
    int first_row, last_row;  // the rows it may use
  };
  const Case cases[] = {
      {'\'', 0, 3}, {'"', 0, 3}, {'^', 0, 3}, {'`', 0, 3}, {'_', 5, 7},
      {'.', 4, 7},  {',', 4, 7}, {'-', 2, 5}, {'~', 0, 4},
  };
  for (const Case &c : cases) {
    for (int row = 0; row < 8; ++row) {
      if (row < c.first_row || row > c.last_row) {
        EXPECT_EQ(kFont8x8[uint8_t(c.ch)][row], 0)
            << "'" << c.ch << "' row " << row;
      }
    }
  }
}

// How many separate lines cross one edge of a cell: 0, 1 (a single line) or
// 2 (a double line).
int lines_across(int code, char edge) {
  bool pixel[8];
  for (int i = 0; i < 8; ++i) {
    switch (edge) {
      case 't': pixel[i] = kFont8x8[code][0] >> (7 - i) & 1; break;
      case 'b': pixel[i] = kFont8x8[code][7] >> (7 - i) & 1; break;
      case 'l': pixel[i] = kFont8x8[code][i] >> 7 & 1; break;
      default: pixel[i] = kFont8x8[code][i] & 1; break;
    }
  }
  int runs = 0;
  for (int i = 0; i < 8; ++i) runs += pixel[i] && (i == 0 || !pixel[i - 1]);
  return runs;
}

// Box-drawing characters reach the edges of the cell where they join their
// neighbours, with single or double lines as code page 437 has them.
TEST(Font8x8, BoxDrawingJoinsItsNeighbours) {
  struct Case {
    int code;
    int up, down, left, right;
  };
  const Case cases[] = {
      {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0},
      {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0},
      {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0},
      {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
      {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
      {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1},
      {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2}, {0xC7, 2, 2, 0, 1},
      {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
      {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2},
      {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
      {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1},
      {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
      {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0},
      {0xDA, 0, 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    EXPECT_EQ(lines_across(c.code, 't'), c.up) << "top";
    EXPECT_EQ(lines_across(c.code, 'b'), c.down) << "bottom";
    EXPECT_EQ(lines_across(c.code, 'l'), c.left) << "left";
    EXPECT_EQ(lines_across(c.code, 'r'), c.right) << "right";
  }
}

}  // namespace
}  // namespace kit
