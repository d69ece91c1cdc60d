// The types every layer of the kit shares: time, colour, the kind of
// display adapter and the BIOS's shift flags. Freestanding, like the rest
// of kit/core/: the DOS build compiles it too.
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

// The BIOS's shift flags (its byte at 0040:0017) as far as the kit keeps
// them: which modifier keys are held. The byte's higher bits (the locks and
// Insert) are not kept.
namespace shift {
inline constexpr int kRightShift = 1;
inline constexpr int kLeftShift = 2;
inline constexpr int kCtrl = 4;
inline constexpr int kAlt = 8;
inline constexpr int kAll = 15;
}  // namespace shift

}  // namespace kit

#endif
