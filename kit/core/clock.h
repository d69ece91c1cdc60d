// The PC's time base. The BIOS clock tick is the programmable interval
// timer's channel 0 counting its 1.193182 MHz input down from 65536: 18.2065
// ticks a second, 54.925 ms a tick. The kit's delay unit is fixed at two
// periods of that input, 1.676 us, so a tick holds 32768 units.
#ifndef KIT_CORE_CLOCK_H
#define KIT_CORE_CLOCK_H

#include <stdint.h>

#include "core/types.h"

namespace kit::clock {

// The BIOS tick count goes back to 0 at midnight, after 1800B0h ticks.
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Ticks of the BIOS count from `start` to `now`, across one midnight.
inline constexpr uint32_t ticks_between(uint32_t start, uint32_t now) {
  return now >= start ? now - start : now + kTicksPerDay - start;
}

inline constexpr int64_t kPitHz = 1193182;
inline constexpr int64_t kPitPerTick = 65536;
inline constexpr int64_t kPitPerUnit = 2;
inline constexpr unsigned kUnitsPerTick = kPitPerTick / kPitPerUnit;
inline constexpr int64_t kNsPerSecond = 1'000'000'000;
inline constexpr double kTickNs = double(kPitPerTick) * kNsPerSecond / kPitHz;  // 54925401.6

// Between nanoseconds and ticks the products need 128 bits, which a 64-bit
// host has; the 16-bit DOS build counts the BIOS's ticks alone.
#ifdef __SIZEOF_INT128__

// The BIOS tick count at time t (t >= 0).
inline int64_t tick_at(Nanos t) {
  return static_cast<int64_t>(static_cast<__int128>(t) * kPitHz / (kPitPerTick * kNsPerSecond));
}

// The first nanosecond at which the tick count reads `tick`.
inline Nanos start_of_tick(int64_t tick) {
  const __int128 num = static_cast<__int128>(tick) * kPitPerTick * kNsPerSecond;
  return static_cast<Nanos>((num + kPitHz - 1) / kPitHz);
}

// The length of `units` delay units.
inline Nanos units_to_ns(unsigned units) {
  return static_cast<Nanos>(
      (static_cast<__int128>(units) * kPitPerUnit * kNsPerSecond + kPitHz / 2) / kPitHz);
}

// Time in ticks with a fraction, for traces and messages.
inline double ticks_real(Nanos t) { return double(t) / kTickNs; }

#endif

}  // namespace kit::clock

#endif
