// The BIOS clock tick and the delay unit. Every wait sleeps to its deadline
// in the back-end; nothing spins.
#include "core/clock.h"
#include "fg.h"
#include "kit.h"

using kit::Call;
namespace clk = kit::clock;

void fg_waitfor(int ticks) {
  if (kit::ended("fg_waitfor")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_waitfor");
  c.args(ticks);
  if (ticks <= 0) {
    k.poll();
    return;
  }
  const int64_t target = clk::tick_at(k.now()) + ticks;
  k.wait_until(clk::start_of_tick(target), false);
}

// The delay unit has a fixed length here, so there is nothing to measure:
// the call keeps the original's wait for the next tick (its calibration
// started on a tick boundary) and answers the fixed count. A machine that
// runs its delay loop faster no longer shortens the program's pauses.
unsigned fg_measure(void) {
  if (kit::ended("fg_measure")) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_measure");
  const int64_t next = clk::tick_at(k.now()) + 1;
  k.wait_until(clk::start_of_tick(next), false);
  return c.result(clk::kUnitsPerTick);
}

void fg_stall(unsigned units) {
  if (kit::ended("fg_stall")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_stall");
  c.args(units);
  if (units == 0) return;
  // A busy loop's pause is its own length, whatever came before it. Here the
  // work between two pauses includes presenting the frame, which the
  // original did not have to do; so a pause that follows the last one
  // closely is counted from that one's deadline, and the presenting is
  // absorbed instead of stretching the program's rhythm.
  const kit::Nanos now = k.now();
  kit::Nanos start = now;
  if (k.stall_deadline >= 0 && now >= k.stall_deadline &&
      now - k.stall_deadline < static_cast<kit::Nanos>(clk::kTickNs))
    start = k.stall_deadline;
  const kit::Nanos deadline = start + clk::units_to_ns(units);
  k.wait_until(deadline, false);
  k.stall_deadline = deadline;
}
