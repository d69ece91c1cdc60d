// Fixed data of the emulated adapter: its default palettes and its character font.
#ifndef KIT_TABLES_H
#define KIT_TABLES_H

#include <cstdint>

#include "backend.h"

namespace kit {

// The 16-colour modes' default palette, as the EGA and VGA BIOS set it.
extern const Rgb kPalette16[16];

// The VGA BIOS's default 256-colour palette (mode 19), 6-bit DAC values
// widened to 8 bits by the rule in palette.cpp.
extern const Rgb kPalette256[256];

// The 8 by 8 character font of fg_text: 256 characters, 8 rows each, top row
// first; bit 7 of a row is its leftmost pixel.
extern const uint8_t kFont8x8[256][8];

}  // namespace kit

#endif
