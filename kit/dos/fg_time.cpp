// The DOS kit's time: the BIOS clock, the calibrated delay loop, and idling
// between the polls of a wait.
#include "fg.h"

#include "core/clock.h"
#include "dos.h"
#include "kit_dos.h"

namespace kit_dos {

namespace {

// The BIOS tick count at 0040:006C, which the timer interrupt advances
// 1193182 / 65536 times a second and sets back to 0 at midnight.
constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kTickCount = 0x006C;

uint32_t ticks() { return dos::peek32(kBiosData, kTickCount); }

uint32_t ticks_since(uint32_t start) { return kit::clock::ticks_between(start, ticks()); }

// The delay loop: counts down until count runs out or the tick count's low
// word reads stop. Calibration and pauses run this same loop, so a unit
// lasts as long in both.
uint32_t delay_loop(uint32_t count, uint16_t stop) {
  asm volatile(
      "movw %w[seg], %%fs\n"
      "1:\n\t"
      "cmpw %%fs:0x6c, %w[stop]\n\t"
      "je 2f\n\t"
      "decl %[n]\n\t"
      "jnz 1b\n"
      "2:"
      : [n] "+r"(count)
      : [stop] "r"(stop), [seg] "r"(uint32_t(kBiosData))
      : "cc", "memory");
  return count;
}

// Loop passes in a delay unit, set by the calibration.
uint32_t passes_per_unit = 0;
constexpr uint32_t kMaxUnitsPerTick = 64000;

unsigned calibrate() {
  // Start on a tick boundary, then count passes until the next one.
  const uint16_t first = dos::peek16(kBiosData, kTickCount);
  uint16_t edge;
  do edge = dos::peek16(kBiosData, kTickCount);
  while (edge == first);
  const uint32_t passes = 0xFFFFFFFFu - delay_loop(0xFFFFFFFFu, uint16_t(edge + 1));
  // As many passes a unit as keep a tick within 64000 units.
  passes_per_unit = (passes + kMaxUnitsPerTick - 1) / kMaxUnitsPerTick;
  if (passes_per_unit == 0) passes_per_unit = 1;
  const uint32_t units = passes / passes_per_unit;
  return units < 1 ? 1 : unsigned(units);
}

// --- idling between polls -------------------------------------------------------

// INT 2Fh AX=1680h is the release-time-slice call of multitasking hosts
// (Windows and OS/2 DOS sessions, DPMI hosts): the host runs its other tasks
// and comes back to this one; a host that knows the call answers AL = 0.
// Plain DOS passes the call along the multiplex chain unanswered (AL stays
// 80h). On old DOS (before 3.0, which made INT 2Fh the multiplex call) the
// vector may be 0000:0000, and a call through it would run the interrupt
// table itself as code, so the vector is looked at first. Asked once: the
// first answer says whether asking again is worth it.
enum class Release { unknown, present, absent };
Release release = Release::unknown;

bool multiplex_vector_set() {
  const uint16_t off = dos::peek16(0, 0x2F * 4), seg = dos::peek16(0, 0x2F * 4 + 2);
  if (off == 0 && seg == 0) return false;
  return dos::peek8(seg, off) != 0xCF;  // a lone IRET answers nothing
}

void release_time_slice() {
  if (release == Release::absent) return;
  if (release == Release::unknown && !multiplex_vector_set()) {
    release = Release::absent;
    return;
  }
  dos::Regs r;
  r.ax = 0x1680;
  dos::intr<0x2F>(r);
  if (release == Release::unknown)
    release = (r.ax & 0xFF) == 0 ? Release::present : Release::absent;
}

// One pause between two polls of a wait: the time slice back to the host
// where there is one, then HLT with interrupts enabled. HLT stops the
// processor until the next interrupt: the timer's IRQ0, 18.2 times a
// second, which advances the tick count; the keyboard's IRQ1, which puts a
// keystroke into the BIOS buffer; the mouse's, which moves the driver's
// pointer. Whatever a poll can see change comes with one of them, so a
// poll after HLT loses nothing, and the processor (or the emulator running
// it) sleeps in between. (A keystroke whose interrupt falls between the
// poll and the HLT is seen at the next interrupt, a tick later at most.)
// STI comes first: with interrupts off HLT would never end.
}  // namespace

void idle() {
  release_time_slice();
  dos::idle();
}

}  // namespace kit_dos

using namespace kit_dos;

void fg_waitfor(int count) {
  if (count <= 0) return;
  waiting();
  const uint32_t start_tick = ticks();
  // The tick count moves only in the timer's interrupt, which ends HLT.
  while (ticks_since(start_tick) < uint32_t(count)) idle();
}

// Counts passes of the delay loop over one whole tick: the units a tick
// holds on this machine.
unsigned fg_measure(void) {
  waiting();
  return calibrate();
}

// A pause runs the calibrated delay loop and never halts: it lasts a
// fraction of a tick, and HLT would sleep until the next interrupt, as much
// as a whole tick later.
void fg_stall(unsigned units) {
  if (units == 0) return;
  waiting();
  if (passes_per_unit == 0) calibrate();
  // The tick count's low word never reads one less than now within a pause
  // (that takes an hour), so only the count ends the loop.
  const uint16_t never = uint16_t(dos::peek16(kBiosData, kTickCount) - 1);
  uint32_t passes = units * passes_per_unit;
  if (passes / passes_per_unit != units) passes = 0xFFFFFFFFu;
  delay_loop(passes, never);
}
