// The PC speaker as the programmable interval timer's channel 2 drives it:
// the timer's 1193182 Hz input divided by a 16-bit count, loaded into the
// channel in its square-wave mode, gives a square wave of 1193182 / count Hz
// on the speaker. A program asks for a frequency; the kit loads the count
// nearest to it, so what sounds is the divided frequency, in every build.
#ifndef KIT_CORE_SPEAKER_H
#define KIT_CORE_SPEAKER_H

#include <stdint.h>

#include "core/clock.h"
#include "core/types.h"

namespace kit::speaker {

// The counts the kit loads. A count of 1 is not allowed in the square-wave
// mode, and the largest a 16-bit count register takes is 65535 (0 there
// stands for 65536, which the kit leaves out): so the frequencies the kit
// sounds are those whose nearest count is 2 to 65535, 19 Hz to 795454 Hz.
inline constexpr uint32_t kMinDivisor = 2;
inline constexpr uint32_t kMaxDivisor = 65535;
inline constexpr int32_t kLowestHz = 19;
inline constexpr int32_t kHighestHz = 795454;

// The count nearest to 1193182 / hz, or 0 where that is not a count the kit
// loads (hz below 19 or above 795454, 0 and negative ones included): such a
// tone is a rest, and the speaker stays quiet for it.
constexpr uint16_t divisor_for(int32_t hz) {
  if (hz < kLowestHz || hz > kHighestHz) return 0;
  const uint32_t f = uint32_t(hz);
  const uint32_t d = (uint32_t(clock::kPitHz) + f / 2) / f;
  return d >= kMinDivisor && d <= kMaxDivisor ? uint16_t(d) : 0;
}

// The square-wave mode's output for a count d: high for the first
// (d + 1) / 2 input clocks of each period, low for the rest.
constexpr bool high_at(uint32_t clocks_since_start, uint32_t d) {
  return clocks_since_start % d < (d + 1) / 2;
}

// The beep: count 1024, 1165 Hz, for 192 whole periods, 196608 input
// clocks, as long as 3 ticks. It ends as its last period does, at the end
// of a low half, where the speaker rests: taking the wave away then moves
// nothing, and there is no click.
inline constexpr uint16_t kBeepDivisor = 1024;
inline constexpr int kBeepTicks = 3;
inline constexpr int64_t kBeepClocks = kBeepTicks * clock::kPitPerTick;
static_assert(kBeepClocks % kBeepDivisor == 0, "the beep is whole periods");

#ifdef __SIZEOF_INT128__

// The timer's input clocks counted at time t (t >= 0). At a tick's start
// (clock::start_of_tick) it reads the tick's 65536 clocks exactly: a
// nanosecond is less than a clock.
inline int64_t clocks_at(Nanos t) {
  return static_cast<int64_t>(static_cast<__int128>(t) * clock::kPitHz / clock::kNsPerSecond);
}

// The first nanosecond at which clocks_at reads `clocks`.
inline Nanos time_of_clocks(int64_t clocks) {
  const __int128 num = static_cast<__int128>(clocks) * clock::kNsPerSecond;
  return static_cast<Nanos>((num + clock::kPitHz - 1) / clock::kPitHz);
}

// The sample, at `rate` samples a second, at which input clock `clocks`
// falls: so tick n starts at sample n * 65536 * rate / 1193182, rounded
// down, in integer arithmetic.
inline int64_t sample_of_clocks(int64_t clocks, int64_t rate) {
  return static_cast<int64_t>(static_cast<__int128>(clocks) * rate / clock::kPitHz);
}

// A tone's sample `i` after it started: the timer's output i * 1193182 /
// rate input clocks (rounded down) after the count was loaded.
inline bool sample_high(int64_t i, int64_t rate, uint32_t d) {
  // 64 bits hold the product for some three years of samples at 44100 a
  // second, and are quicker than 128 for a sample at a time.
  const int64_t clocks = i < (int64_t{1} << 42) ? i * clock::kPitHz / rate
                                                : static_cast<int64_t>(static_cast<__int128>(i) *
                                                                       clock::kPitHz / rate);
  return high_at(static_cast<uint32_t>(clocks % d), d);
}

#endif

}  // namespace kit::speaker

#endif
