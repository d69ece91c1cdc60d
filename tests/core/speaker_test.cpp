// The speaker's rules: the count the timer's channel 2 is loaded with for a
// frequency, the square wave's halves, and where ticks fall among the
// samples of a recording.
#include <gtest/gtest.h>

#include <climits>

#include "core/clock.h"
#include "core/speaker.h"

namespace {

namespace spk = kit::speaker;

// The nearest count, and a rest wherever no count from 2 to 65535 fits.
TEST(CoreSpeaker, DivisorForAFrequency) {
  struct Case {
    int32_t hz;
    uint16_t divisor;
  } cases[] = {
      {440, 2712},   // 1193182 / 440 = 2711.8
      {1000, 1193},  // 1193.182
      {262, 4554},   // 4554.1
      {19, 62799},   // the lowest that fits
      {18, 0},       // 66288 is more than 16 bits
      {795454, 2},   // the highest: 1.5 rounds up to 2
      {795455, 0},   // 1.49999 would be 1, not allowed in the square-wave mode
      {1193182, 0}, {0, 0}, {-440, 0}, {INT32_MAX, 0}, {INT32_MIN, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(spk::divisor_for(c.hz), c.divisor) << c.hz << " Hz";
}

// High for the first (d + 1) / 2 clocks of a period, low for the rest.
TEST(CoreSpeaker, SquareWaveHalves) {
  struct Case {
    uint32_t d;
    const char *wave;  // one period, clock by clock
  } cases[] = {
      {2, "HL"},
      {3, "HHL"},
      {4, "HHLL"},
      {7, "HHHHLLL"},
  };
  for (const Case &c : cases)
    for (uint32_t i = 0; i < 2 * c.d; ++i)
      EXPECT_EQ(spk::high_at(i, c.d), c.wave[i % c.d] == 'H') << "count " << c.d << ", clock " << i;
}

// A tick's first nanosecond reads its 65536 clocks exactly, however far
// into the run, and the first nanosecond of a clock count reads it back;
// so a tick's first sample comes from integers alone.
TEST(CoreSpeaker, TicksFallOnExactSamples) {
  const int64_t ticks[] = {
      0,         1,
      2,         17,
      18,        1000,
      0x1800B0,  int64_t{1} << 31,
      INT32_MAX, int64_t{100000000000}};  // the last near the clock's end, 173 years
  for (int64_t n : ticks) {
    const kit::Nanos start = kit::clock::start_of_tick(n);
    EXPECT_EQ(spk::clocks_at(start), n * 65536) << "tick " << n;
    if (n > 0) {
      EXPECT_LT(spk::clocks_at(start - 1), n * 65536) << "tick " << n;
    }
    EXPECT_EQ(spk::time_of_clocks(n * 65536), start) << "tick " << n;
    const __int128 sample = static_cast<__int128>(n) * 65536 * 44100 / 1193182;
    EXPECT_EQ(spk::sample_of_clocks(spk::clocks_at(start), 44100), static_cast<int64_t>(sample))
        << "tick " << n;
  }
  // The beep is whole periods of its count, as long as its ticks.
  EXPECT_EQ(spk::kBeepClocks % spk::kBeepDivisor, 0);
  EXPECT_EQ(spk::kBeepClocks, spk::kBeepTicks * kit::clock::kPitPerTick);
}

}  // namespace
