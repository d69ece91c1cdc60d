// Counting BIOS ticks across midnight, when the count goes back to 0.
#include <gtest/gtest.h>

#include "core/clock.h"

namespace {

TEST(CoreClock, TicksBetweenAcrossMidnight) {
  using kit::clock::kTicksPerDay;
  struct Case {
    uint32_t start, now, ticks;
  } cases[] = {
      {0, 0, 0},
      {100, 118, 18},
      {kTicksPerDay - 1, 0, 1},
      {kTicksPerDay - 10, 5, 15},
      {kTicksPerDay - 1, kTicksPerDay - 1, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(kit::clock::ticks_between(c.start, c.now), c.ticks) << c.start << " to " << c.now;
}

}  // namespace
