// The adapter's default palettes (palette.cpp, declared in tables.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/palette.h"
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
      // clang-format off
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
      // clang-format on
  };
  for (const Case &c : cases) {
    const Rgb &got = kPalette256[c.index];
    EXPECT_EQ(got, c.rgb) << "entry " << c.index << " is " << int(got.r) << "," << int(got.g) << ","
                          << int(got.b);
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
      // clang-format off
      {32, 0xFF, 0x00},  {56, 0xFF, 0x7D},  {80, 0xFF, 0xB6},
      {104, 0x71, 0x00}, {128, 0x71, 0x38}, {152, 0x71, 0x51},
      {176, 0x41, 0x00}, {200, 0x41, 0x20}, {224, 0x41, 0x2C},
      // clang-format on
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

// The EGA's 64 colours: each bit adds its share to one component, and the
// default registers give the 16-colour table.
TEST(EgaColours, BitsAndDefaults) {
  struct Case {
    int bits;
    Dac dac;
  } cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},  {2, {0, 42, 0}},     {4, {42, 0, 0}},
      {8, {0, 0, 21}},    {16, {0, 21, 0}}, {32, {21, 0, 0}},    {20, {42, 21, 0}},
      {63, {63, 63, 63}}, {64, {0, 0, 0}},  {127, {63, 63, 63}},  // above bit 5: dropped
  };
  for (const Case &c : cases) EXPECT_EQ(ega_colour(c.bits), c.dac) << c.bits;
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(widen(ega_colour(kPaletteRegisters16[i])), kPalette16[i]) << i;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(widen(kDac256[i]), kPalette256[i]) << i;
}

// The palette's rules at their ends: entries 0 and the last taken, the
// ones beyond ignored, components and EGA colours cut to 6 bits, what each
// mode's pixels show.
TEST(PaletteRules, EntriesAndValuesAtTheirEnds) {
  Palette p;
  p.reset(256, true);
  struct Rgb6 {
    int number, r, g, b;
    bool changes;
    Dac now;  // entry `number` afterwards (or entry 0 for one out of range)
  } dac_cases[] = {
      // clang-format off
      {0, 63, 63, 63, true, {63, 63, 63}},   {255, 1, 2, 3, true, {1, 2, 3}},
      {255, 65, 66, 67, false, {1, 2, 3}},   // 64 + n is n
      {128, -1, 0, -64, true, {63, 0, 0}},   // -1 is 63, -64 is 0
      {256, 9, 9, 9, false, {0, 0, 0}},      {-1, 9, 9, 9, false, {0, 0, 0}},
      {32767, 9, 9, 9, false, {0, 0, 0}},
      // clang-format on
  };
  for (const Rgb6 &c : dac_cases) {
    EXPECT_EQ(p.set_rgb(c.number, c.r, c.g, c.b), c.changes) << c.number;
    EXPECT_EQ(p.rgb(c.number), c.now) << c.number;
  }
  EXPECT_EQ(p.shown()[0], (Rgb{255, 255, 255}));
  EXPECT_EQ(p.shown()[255], (Rgb{4, 8, 12}));
  EXPECT_FALSE(p.set_register(1, 4)) << "mode 19 has no palette registers to use";

  p.reset(16, true);
  EXPECT_EQ(p.colours(), 16);
  EXPECT_EQ(p.rgb(63), (Dac{63, 63, 63}));
  EXPECT_EQ(p.rgb(64), (Dac{0, 0, 0}));
  EXPECT_EQ(p.rgb(255), (Dac{0, 0, 0}));
  struct Register {
    int number, colour;
    bool changes;
    int value;  // the register afterwards
  } register_cases[] = {
      {0, 63, true, 63}, {15, 0, true, 0},  {15, 64, false, 0},  // 64 keeps 0
      {7, -1, true, 63}, {16, 1, false, 0}, {-1, 1, false, 0},
  };
  for (const Register &c : register_cases) {
    EXPECT_EQ(p.set_register(c.number, c.colour), c.changes) << c.number << " " << c.colour;
    EXPECT_EQ(p.register_value(c.number), c.value) << c.number;
  }
  EXPECT_EQ(p.shown()[0], (Rgb{255, 255, 255}));
  // On a VGA a register picks a DAC entry: a change of the entry shows in
  // every pixel value whose register names it, and in no other.
  EXPECT_TRUE(p.set_rgb(63, 0, 0, 63));
  EXPECT_EQ(p.shown()[0], (Rgb{0, 0, 255}));
  EXPECT_EQ(p.shown()[7], (Rgb{0, 0, 255}));
  EXPECT_FALSE(p.set_rgb(200, 63, 0, 0)) << "no register names entry 200";

  // An EGA has no DAC: the registers' colours alone, and fg_setrgb's
  // entries stay as they were.
  p.reset(16, false);
  EXPECT_FALSE(p.set_rgb(1, 63, 63, 63));
  EXPECT_EQ(p.rgb(1), ega_colour(1));
  EXPECT_TRUE(p.set_register(2, 5));
  EXPECT_EQ(p.shown()[2], (Rgb{0xAA, 0x00, 0xAA}));
}

}  // namespace
}  // namespace kit
