// The PC's time base. The BIOS clock tick is the programmable interval
// timer's channel 0 counting its 1.193182 MHz input down from 65536: 18.2065
// ticks a second, 54.925 ms a tick. The kit's delay unit is fixed at two
// periods of that input, 1.676 us, so a tick holds 32768 units.
#ifndef KIT_CLOCK_H
#define KIT_CLOCK_H

#include <cstdint>

#include "backend.h"

namespace kit::clock {

inline constexpr int64_t kPitHz = 1193182;
inline constexpr int64_t kPitPerTick = 65536;
inline constexpr int64_t kPitPerUnit = 2;
inline constexpr unsigned kUnitsPerTick = kPitPerTick / kPitPerUnit;
inline constexpr int64_t kNsPerSecond = 1'000'000'000;
inline constexpr double kTickNs = double(kPitPerTick) * kNsPerSecond / kPitHz;  // 54925401.6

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
  return static_cast<Nanos>((static_cast<__int128>(units) * kPitPerUnit * kNsPerSecond + kPitHz / 2) /
                            kPitHz);
}

// Time in ticks with a fraction, for traces and messages.
inline double ticks_real(Nanos t) { return double(t) / kTickNs; }

}  // namespace kit::clock

#endif
