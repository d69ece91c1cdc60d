// The kit's 8 by 8 character font, which every build draws fg_text with, the
// DOS build included (so it needs nothing but fixed-width integers).
#ifndef KIT_CORE_FONT8X8_H
#define KIT_CORE_FONT8X8_H

#include <stdint.h>

namespace kit {

// 256 characters laid out as code page 437, 8 rows each, top row first;
// bit 7 of a row is its leftmost pixel.
extern const uint8_t kFont8x8[256][8];

}  // namespace kit

#endif
