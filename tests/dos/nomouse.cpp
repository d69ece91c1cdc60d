// NOMOUSE.COM, for the tests in DOSBox: leaves the machine as it is without
// a mouse driver, the INT 33h vector 0000:0000.
#include "../../kit/dos/dos.h"

int main() {
  asm volatile("cli");
  for (int i = 0; i < 4; ++i) dos::poke8(0, uint16_t(0x33 * 4 + i), 0);
  asm volatile("sti");
  return 0;
}
