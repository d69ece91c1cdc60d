// Fixed data of the emulated adapter: its default palettes and (in font8x8.h)
// its character font.
#ifndef KIT_CORE_TABLES_H
#define KIT_CORE_TABLES_H

#include <stdint.h>

#include "core/font8x8.h"
#include "core/types.h"

namespace kit {

// One entry of the VGA's DAC: red, green, blue, each 0..63.
struct Dac {
  uint8_t r, g, b;
  bool operator==(const Dac &) const = default;
};

// 6 bits to 8: the value shifted up, its top two bits repeated below. This
// takes 0, 21, 42 and 63 to exactly 0x00, 0x55, 0xAA and 0xFF, so the EGA's
// colours come out as the 16-colour table.
constexpr uint8_t widen(uint8_t v6) { return static_cast<uint8_t>((v6 << 2) | (v6 >> 4)); }
constexpr Rgb widen(Dac d) { return {widen(d.r), widen(d.g), widen(d.b)}; }

// One of the EGA's 64 colours, given as its palette registers take it:
// bits rgbRGB, where R, G and B (bits 2, 1, 0) add two thirds of a primary
// and r, g and b (bits 5, 4, 3) one third, so each component is 0, 21, 42
// or 63. The bits above 5 are dropped.
constexpr Dac ega_colour(int rgbRGB) {
  auto level = [rgbRGB](int primary, int secondary) {
    return static_cast<uint8_t>((rgbRGB >> primary & 1) * 42 + (rgbRGB >> secondary & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// The 16-colour modes' default palette, as the EGA and VGA BIOS set it.
extern const Rgb kPalette16[16];
// The same as the palette registers hold it: the EGA colour (rgbRGB) each
// of the 16 entries shows.
extern const uint8_t kPaletteRegisters16[16];

// The VGA BIOS's default 256-colour palette (mode 19), 6-bit DAC values
// widened to 8 bits by widen().
extern const Rgb kPalette256[256];
// The same table as the DAC holds it, 6 bits a component.
extern const Dac kDac256[256];

}  // namespace kit

#endif
