// The adapter's default palettes.
//
// The 16-colour table holds the 8-bit values a display shows for the EGA's
// colours. The 256-colour table is what the VGA BIOS loads into the DAC when
// it sets mode 19: 6-bit DAC values, written down below as such and widened
// to 8 bits by one rule, widen().

#include <stddef.h>

#include "core/tables.h"

namespace kit {

const Rgb kPalette16[16] = {
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
};

namespace {

// Entries 0-31: the 16 colours again, then a ramp of 16 greys from black to
// white.
constexpr Dac kDacHead[32] = {
    // clang-format off
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},

    {0, 0, 0},    {5, 5, 5},    {8, 8, 8},    {11, 11, 11},
    {14, 14, 14}, {17, 17, 17}, {20, 20, 20}, {24, 24, 24},
    {28, 28, 28}, {32, 32, 32}, {36, 36, 36}, {40, 40, 40},
    {45, 45, 45}, {50, 50, 50}, {56, 56, 56}, {63, 63, 63},
    // clang-format on
};

// Entries 32-247: nine blocks of 24 colours going once round the hue circle.
// Each block is given by five levels, lowest first. At every step of a block
// one channel stands at the highest level, one at the lowest and the third
// at one of the five; the highest level sets the block's brightness, the gap
// down to the lowest its saturation. Bright, medium and dark blocks come in
// that order, each as strong, moderate and pale.
constexpr uint8_t kHueLevels[9][5] = {
    {0, 16, 31, 47, 63},   // bright, strong
    {31, 39, 47, 55, 63},  // bright, moderate
    {45, 49, 54, 58, 63},  // bright, pale
    {0, 7, 14, 21, 28},    // medium, strong
    {14, 17, 21, 24, 28},  // medium, moderate
    {20, 22, 24, 26, 28},  // medium, pale
    {0, 4, 8, 12, 16},     // dark, strong
    {8, 10, 12, 14, 16},   // dark, moderate
    {11, 12, 13, 15, 16},  // dark, pale
};

constexpr int kHueSteps = 24;
constexpr int kFirstHueEntry = 32;

// Step `step` (0..23) of the circle blue, magenta, red, yellow, green, cyan
// and back to blue. Each sixth of it moves one channel across the levels, up
// or down, the other two held at the lowest or highest level.
constexpr Dac hue_step(const uint8_t (&level)[5], int step) {
  const uint8_t lo = level[0];
  const uint8_t hi = level[4];
  const uint8_t up = level[step % 4];
  const uint8_t down = level[4 - step % 4];
  switch (step / 4) {
    case 0: return {up, lo, hi};     // blue to magenta: red rises
    case 1: return {hi, lo, down};   // magenta to red: blue falls
    case 2: return {hi, up, lo};     // red to yellow: green rises
    case 3: return {down, hi, lo};   // yellow to green: red falls
    case 4: return {lo, hi, up};     // green to cyan: blue rises
    default: return {lo, down, hi};  // cyan to blue: green falls
  }
}

struct DacTable {
  Dac entry[256];
};

// The whole DAC table; entries 248-255 stay black.
constexpr DacTable make_dac() {
  DacTable dac{};
  for (int i = 0; i < 32; ++i) dac.entry[i] = kDacHead[i];
  for (int block = 0; block < 9; ++block) {
    for (int step = 0; step < kHueSteps; ++step) {
      dac.entry[kFirstHueEntry + block * kHueSteps + step] = hue_step(kHueLevels[block], step);
    }
  }
  return dac;
}

constexpr DacTable kDacTable = make_dac();

static_assert(widen(0) == 0x00 && widen(21) == 0x55 && widen(42) == 0xAA && widen(63) == 0xFF);

constexpr Dac dac(size_t index) { return kDacTable.entry[index]; }

constexpr Rgb wide(size_t index) {
  const Dac &d = kDacTable.entry[index];
  return {widen(d.r), widen(d.g), widen(d.b)};
}

}  // namespace

// Spelled out entry by entry, as an array cannot be initialised from a
// constexpr function's result; constinit makes sure no code runs for it.
#define KIT_WIDE4(i) wide(i), wide(i + 1), wide(i + 2), wide(i + 3)
#define KIT_WIDE16(i) KIT_WIDE4(i), KIT_WIDE4(i + 4), KIT_WIDE4(i + 8), KIT_WIDE4(i + 12)
#define KIT_WIDE64(i) KIT_WIDE16(i), KIT_WIDE16(i + 16), KIT_WIDE16(i + 32), KIT_WIDE16(i + 48)

constinit const Rgb kPalette256[256] = {KIT_WIDE64(0), KIT_WIDE64(64), KIT_WIDE64(128),
                                        KIT_WIDE64(192)};

#define KIT_DAC4(i) dac(i), dac(i + 1), dac(i + 2), dac(i + 3)
#define KIT_DAC16(i) KIT_DAC4(i), KIT_DAC4(i + 4), KIT_DAC4(i + 8), KIT_DAC4(i + 12)
#define KIT_DAC64(i) KIT_DAC16(i), KIT_DAC16(i + 16), KIT_DAC16(i + 32), KIT_DAC16(i + 48)

constinit const Dac kDac256[256] = {KIT_DAC64(0), KIT_DAC64(64), KIT_DAC64(128), KIT_DAC64(192)};

#undef KIT_DAC64
#undef KIT_DAC16
#undef KIT_DAC4
#undef KIT_WIDE64
#undef KIT_WIDE16
#undef KIT_WIDE4

// The EGA BIOS's palette registers for its 16 colours: 0-5 and 7 as they
// are, 6 (brown) takes the low-intensity green, 20, and 8-15 add the three
// low-intensity bits, 56 to 63.
const uint8_t kPaletteRegisters16[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace kit
