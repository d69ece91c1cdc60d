// Fixed data of the emulated adapter: its default palettes and (in font8x8.h)
// its character font.
#ifndef KIT_CORE_TABLES_H
#define KIT_CORE_TABLES_H

#include <stdint.h>

#include "core/font8x8.h"
#include "core/types.h"

namespace kit {

// The 16-colour modes' default palette, as the EGA and VGA BIOS set it.
extern const Rgb kPalette16[16];

// The VGA BIOS's default 256-colour palette (mode 19), 6-bit DAC values
// widened to 8 bits by the rule in palette.cpp.
extern const Rgb kPalette256[256];

}  // namespace kit

#endif
