// The adapter's default palettes (palette.cpp, declared in tables.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/tables.h"

namespace kit {
namespace {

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

}  // namespace
}  // namespace kit
