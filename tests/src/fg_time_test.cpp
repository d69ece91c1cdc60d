// The BIOS clock tick and the delay unit (fg_time.cpp, over clock.h's
// arithmetic), on the headless back-end's virtual clock.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "fg.h"
#include "testing.h"

namespace {

TEST(Clock, WaitforEndsOnATickBoundary) {
  kit::testing::start_headless({.script = "1000 key a\n"});
  fg_waitfor(1);
  EXPECT_NEAR(kit::testing::ticks(), 1.0, 1e-6);
  fg_stall(1000);  // part of a tick
  const double part = kit::testing::ticks();
  EXPECT_NEAR(part, 1.0 + 1000.0 / 32768, 1e-6);
  fg_waitfor(9);  // to the ninth boundary after the tick in progress
  EXPECT_NEAR(kit::testing::ticks(), 10.0, 1e-6);
  fg_waitfor(0);
  fg_waitfor(-4);
  EXPECT_NEAR(kit::testing::ticks(), 10.0, 1e-6);
  fg_stall(0);
  EXPECT_NEAR(kit::testing::ticks(), 10.0, 1e-6);
}

TEST(Clock, MeasureWaitsForTheNextTickAndCountsUnitsPerTick) {
  kit::testing::start_headless({.script = "1000 key a\n"});
  fg_stall(100);
  EXPECT_EQ(fg_measure(), 32768u);
  EXPECT_NEAR(kit::testing::ticks(), 1.0, 1e-6);
  // A tick's worth of units lasts a tick.
  fg_stall(32768);
  EXPECT_NEAR(kit::testing::ticks(), 2.0, 1e-6);
}

TEST(Clock, TickArithmeticFollowsTheTimer) {
  EXPECT_EQ(kit::clock::tick_at(0), 0);
  EXPECT_EQ(kit::clock::tick_at(kit::clock::start_of_tick(18) - 1), 17);
  EXPECT_EQ(kit::clock::tick_at(kit::clock::start_of_tick(18)), 18);
  // 1193182 / 65536 ticks a second: 18.2065 in the first second.
  EXPECT_EQ(kit::clock::tick_at(1'000'000'000), 18);
  // A day of ticks does not overflow.
  EXPECT_EQ(kit::clock::tick_at(kit::clock::start_of_tick(1573040)), 1573040);
  EXPECT_NEAR(kit::clock::units_to_ns(32768), kit::clock::start_of_tick(1), 1);
}

}  // namespace
