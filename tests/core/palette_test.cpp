// The adapter's fixed tables: default palettes and the character font.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

#include "tables.h"

namespace kit {
namespace {

// ---------------------------------------------------------------- palettes

TEST(Palette256, KnownEntries) {
  struct Case {
    int index;
    Rgb rgb;
  };
  // 8-bit values: each 6-bit DAC value v shows as v * 4 + v / 16.
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00}},   {6, {0xAA, 0x55, 0x00}},
      {7, {0xAA, 0xAA, 0xAA}},   {9, {0x55, 0x55, 0xFF}},
      {15, {0xFF, 0xFF, 0xFF}},  {16, {0x00, 0x00, 0x00}},
      {17, {0x14, 0x14, 0x14}},  {23, {0x61, 0x61, 0x61}},
      {31, {0xFF, 0xFF, 0xFF}},  {32, {0x00, 0x00, 0xFF}},
      {33, {0x41, 0x00, 0xFF}},  {36, {0xFF, 0x00, 0xFF}},
      {40, {0xFF, 0x00, 0x00}},  {44, {0xFF, 0xFF, 0x00}},
      {48, {0x00, 0xFF, 0x00}},  {52, {0x00, 0xFF, 0xFF}},
      {55, {0x00, 0x41, 0xFF}},  {56, {0x7D, 0x7D, 0xFF}},
      {57, {0x9E, 0x7D, 0xFF}},  {80, {0xB6, 0xB6, 0xFF}},
      {82, {0xDB, 0xB6, 0xFF}},  {104, {0x00, 0x00, 0x71}},
      {112, {0x71, 0x00, 0x00}}, {129, {0x45, 0x38, 0x71}},
      {152, {0x51, 0x51, 0x71}}, {176, {0x00, 0x00, 0x41}},
      {201, {0x28, 0x20, 0x41}}, {226, {0x34, 0x2C, 0x41}},
      {247, {0x2C, 0x30, 0x41}}, {248, {0x00, 0x00, 0x00}},
      {255, {0x00, 0x00, 0x00}},
  };
  for (const Case &c : cases) {
    const Rgb &got = kPalette256[c.index];
    EXPECT_EQ(got, c.rgb) << "entry " << c.index << " is " << int(got.r)
                          << "," << int(got.g) << "," << int(got.b);
  }
}

TEST(Palette256, StartsWithThe16ColourPalette) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(kPalette256[i], kPalette16[i]) << i;
}

TEST(Palette256, GreyRampRisesFromBlackToWhite) {
  EXPECT_EQ(kPalette256[16], (Rgb{0, 0, 0}));
  EXPECT_EQ(kPalette256[31], (Rgb{255, 255, 255}));
  for (int i = 16; i < 32; ++i) {
    const Rgb &c = kPalette256[i];
    EXPECT_TRUE(c.r == c.g && c.g == c.b) << "entry " << i << " is not grey";
    if (i > 16) {
      EXPECT_GT(c.r, kPalette256[i - 1].r) << "entry " << i;
    }
  }
}

// Each block of 24 goes once round the hue circle at a fixed brightness and
// saturation: at every step the strongest channel sits at the block's top
// level and the weakest at its bottom level, neighbouring steps (including
// the last and the first) differ in one channel only, and the circle starts
// at blue and passes red and green a third of the way apart.
TEST(Palette256, HueBlocksGoRoundTheCircle) {
  struct Block {
    int first;
    uint8_t top, bottom;
  };
  const Block blocks[] = {
      {32, 0xFF, 0x00},  {56, 0xFF, 0x7D},  {80, 0xFF, 0xB6},
      {104, 0x71, 0x00}, {128, 0x71, 0x38}, {152, 0x71, 0x51},
      {176, 0x41, 0x00}, {200, 0x41, 0x20}, {224, 0x41, 0x2C},
  };
  for (const Block &b : blocks) {
    for (int step = 0; step < 24; ++step) {
      const int i = b.first + step;
      const Rgb &c = kPalette256[i];
      EXPECT_EQ(std::max({c.r, c.g, c.b}), b.top) << "entry " << i;
      EXPECT_EQ(std::min({c.r, c.g, c.b}), b.bottom) << "entry " << i;
      const Rgb &next = kPalette256[b.first + (step + 1) % 24];
      const int changed = (c.r != next.r) + (c.g != next.g) + (c.b != next.b);
      EXPECT_EQ(changed, 1) << "from entry " << i;
    }
    EXPECT_EQ(kPalette256[b.first], (Rgb{b.bottom, b.bottom, b.top}));
    EXPECT_EQ(kPalette256[b.first + 8], (Rgb{b.top, b.bottom, b.bottom}));
    EXPECT_EQ(kPalette256[b.first + 16], (Rgb{b.bottom, b.top, b.bottom}));
  }
}

// -------------------------------------------------------------------- font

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
