// The PC speaker on the PC itself: the programmable interval timer's
// channel 2 makes the square wave, and two bits of the system control port
// let it through to the speaker.
#include "fg.h"

#include <stdlib.h>

#include "core/speaker.h"
#include "dos.h"
#include "kit_dos.h"

namespace {

namespace spk = kit::speaker;

// The timer's ports: 42h is channel 2's count register, 43h the mode
// register. Mode byte 0B6h is 10 11 011 0: channel 2, the count written low
// byte then high byte, mode 3 (square wave), binary counting.
constexpr uint16_t kChannel2 = 0x42;
constexpr uint16_t kTimerMode = 0x43;
constexpr uint8_t kChannel2SquareWave = 0xB6;
// Port 61h, the system control port: bit 0 is channel 2's gate (the
// channel counts only while it is set), bit 1 joins the channel's output to
// the speaker. Its other bits belong to other hardware and are kept. Read
// back on an AT, bit 5 is channel 2's output itself.
constexpr uint16_t kControl = 0x61;
constexpr uint8_t kSpeakerBits = 0x03;
constexpr uint8_t kChannel2Out = 0x20;

uint16_t sounding = 0;  // the count in force, 0 while quiet
bool exit_hooked = false;

void off() {
  dos::outb(kControl, uint8_t(dos::inb(kControl) & ~kSpeakerBits));
  sounding = 0;
}

// The speaker stops when the program ends, whatever it left sounding.
void off_at_exit() { off(); }

void play(uint16_t divisor) {
  if (divisor == sounding) return;  // the same count: its wave goes on
  if (!divisor) {
    off();
    return;
  }
  if (!exit_hooked) {
    exit_hooked = true;
    atexit(off_at_exit);
  }
  dos::outb(kTimerMode, kChannel2SquareWave);
  dos::outb(kChannel2, uint8_t(divisor & 0xFF));
  dos::outb(kChannel2, uint8_t(divisor >> 8));
  if (!sounding) dos::outb(kControl, uint8_t(dos::inb(kControl) | kSpeakerBits));
  sounding = divisor;
}

// The BIOS tick count's low word at 0040:006C.
uint16_t tick() { return dos::peek16(0x0040, 0x006C); }

}  // namespace

void fg_tone(int frequency) { play(spk::divisor_for(frequency)); }

void fg_quiet(void) { play(0); }

void fg_sound(int frequency, int ticks) {
  if (ticks <= 0) return;
  play(spk::divisor_for(frequency));
  fg_waitfor(ticks);
  play(0);
}

// The beep starts as a tick begins and lasts 3 ticks, 192 whole periods of
// count 1024 on the same clock as the tick's. It is let go while the
// channel's output is low, where the speaker already rests, so that taking
// the output away moves nothing: no click. Where bit 5 does not show the
// output (before the AT) the wait for it gives up after a while.
void fg_beep(void) {
  kit_dos::waiting();
  const uint16_t first = tick();
  while (tick() == first) kit_dos::idle();
  play(spk::kBeepDivisor);
  fg_waitfor(spk::kBeepTicks);
  for (unsigned n = 0; n < 65535u && (dos::inb(kControl) & kChannel2Out); ++n) {
  }
  play(0);
}
