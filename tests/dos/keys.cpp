// KEYS.COM, for the tests in DOSBox: puts keystrokes into the BIOS keyboard
// buffer and moves the mouse pointer, now or a number of clock ticks from
// now, for the program started after it.
//
//   KEYS TICK:CODE ...   CODE in hexadecimal: scan code high, character low
//                        (011B Esc, 1C0D Enter, 1E61 a, 3B00 F1)
//   KEYS TICK@X,Y ...    the pointer to (X, Y) in the mouse driver's
//                        coordinates (x doubled in the 320-wide modes)
//   KEYS !HH             the BIOS shift flags (0040:0017) set to HH now, as
//                        if those modifier keys were held (5: right Shift
//                        and Ctrl)
//
// Keystrokes for tick 0 go in at once. For later entries it stays resident
// with a handler on INT 1Ch that counts the ticks from now.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "../../kit/dos/dos.h"

extern "C" {
extern unsigned char __psp[];
extern unsigned char __bss_end[];
void keys_isr();
// Read by keys_isr: the ticks so far, the next entry due, the entries
// (tick, kind, two values) in the order given, and the handler chained to.
uint16_t keys_ticks, keys_next, keys_count;
uint16_t keys_table[4 * 32];
uint16_t keys_old[2];
}

namespace {

void stuff(uint16_t code) {
  dos::Regs r;
  r.ax = 0x0500;
  r.cx = code;
  dos::intr<0x16>(r);
  if ((r.ax & 0xFF) != 0) printf("KEYS: the keyboard buffer is full\n");
}

int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int main() {
  const int length = __psp[0x80];
  const char *tail = reinterpret_cast<const char *>(__psp + 0x81);
  int i = 0;
  while (i < length) {
    if (tail[i] == ' ') {
      ++i;
      continue;
    }
    if (tail[i] == '!') {
      uint8_t flags = 0;
      for (++i; i < length && digit(tail[i]) >= 0; ++i)
        flags = uint8_t(flags * 16 + digit(tail[i]));
      dos::poke8(0x0040, 0x0017, flags);
      continue;
    }
    uint32_t tick = 0, a = 0, b = 0;
    for (; i < length && digit(tail[i]) >= 0 && digit(tail[i]) < 10; ++i)
      tick = tick * 10 + uint32_t(digit(tail[i]));
    const char kind = i < length ? tail[i] : ' ';
    if (kind == ':') {
      for (++i; i < length && digit(tail[i]) >= 0; ++i) a = a * 16 + uint32_t(digit(tail[i]));
    } else if (kind == '@') {
      for (++i; i < length && tail[i] >= '0' && tail[i] <= '9'; ++i)
        a = a * 10 + uint32_t(tail[i] - '0');
      if (i < length && tail[i] == ',') ++i;
      for (; i < length && tail[i] >= '0' && tail[i] <= '9'; ++i)
        b = b * 10 + uint32_t(tail[i] - '0');
    } else {
      printf("KEYS: give TICK:CODE or TICK@X,Y\n");
      return 2;
    }
    if (tick == 0 && kind == ':') {
      stuff(uint16_t(a));
    } else if (keys_count < 32) {
      uint16_t *e = &keys_table[4 * keys_count++];
      e[0] = uint16_t(tick == 0 ? 1 : tick);
      e[1] = kind == '@';
      e[2] = uint16_t(a);
      e[3] = uint16_t(b);
    }
  }
  if (keys_count == 0) return 0;
  // Chain the handler in: the old vector is kept for keys_isr to jump to.
  keys_old[0] = dos::peek16(0, 0x1C * 4);
  keys_old[1] = dos::peek16(0, 0x1C * 4 + 2);
  dos::Regs r;
  r.ax = 0x251C;  // DOS: set the vector of INT 1Ch to DS:DX
  r.dx = uint16_t(reinterpret_cast<uintptr_t>(&keys_isr));
  dos::intr<0x21>(r);
  // DOS function 31h: end and keep DX paragraphs from the prefix on.
  r = dos::Regs();
  r.ax = 0x3100;
  r.dx = uint16_t((reinterpret_cast<uintptr_t>(__bss_end) + 15) / 16);
  dos::intr<0x21>(r);
  return 0;
}
