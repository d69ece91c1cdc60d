// The PC speaker: a tone at the timer's divided frequency (core/speaker.h),
// started and stopped at the kit's clock, and the waits of a timed tone and
// of the beep, which sleep to their deadlines as every wait of the kit does.
#include "core/clock.h"
#include "core/speaker.h"
#include "fg.h"
#include "kit.h"

using kit::Call;
namespace clk = kit::clock;
namespace spk = kit::speaker;

void fg_tone(int frequency) {
  if (kit::ended("fg_tone")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_tone");
  c.args(frequency);
  k.speaker.set(k, spk::divisor_for(frequency), k.now());
  k.poll();
}

void fg_quiet(void) {
  if (kit::ended("fg_quiet")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_quiet");
  k.speaker.set(k, 0, k.now());
  k.poll();
}

void fg_sound(int frequency, int ticks) {
  if (kit::ended("fg_sound")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_sound");
  c.args(frequency, ticks);
  if (ticks <= 0) {
    k.poll();
    return;
  }
  // As fg_waitfor: until the tick count has advanced by `ticks`. The stop
  // is put at the deadline itself, so the tone lasts exactly those ticks
  // however late the wait wakes.
  const kit::Nanos deadline = clk::start_of_tick(clk::tick_at(k.now()) + ticks);
  k.speaker.set(k, spk::divisor_for(frequency), k.now());
  k.wait_until(deadline, false);
  k.speaker.set(k, 0, deadline);
}

void fg_beep(void) {
  if (kit::ended("fg_beep")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_beep");
  // Whole periods from now, as long as 3 ticks: from a tick's start it ends
  // on a tick's start.
  const kit::Nanos start = k.now();
  const kit::Nanos end = spk::time_of_clocks(spk::clocks_at(start) + spk::kBeepClocks);
  k.speaker.set(k, spk::kBeepDivisor, start);
  k.wait_until(end, false);
  k.speaker.set(k, 0, end);
}
