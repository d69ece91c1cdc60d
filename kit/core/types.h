// The types every layer of the kit shares: time, colour and the kind of
// display adapter. Freestanding, like the rest of kit/core/: the DOS build
// compiles it too.
#ifndef KIT_CORE_TYPES_H
#define KIT_CORE_TYPES_H

#include <stdint.h>

namespace kit {

// Nanoseconds on a monotonic clock, counted from the kit's start.
using Nanos = int64_t;
inline constexpr Nanos kForever = INT64_MAX;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb &) const = default;
};

// The display adapters the kit tells apart. The emulated adapter is a CGA,
// an EGA or a VGA (KIT_ADAPTER); the DOS build also meets the MCGA, which
// has mode 19 but not mode 13.
enum class AdapterKind { cga, ega, mcga, vga };

}  // namespace kit

#endif
