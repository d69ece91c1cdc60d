// NOMPLEX.COM, for the tests in DOSBox: leaves the machine as DOS before
// version 3 could, the multiplex interrupt's vector (INT 2Fh) 0000:0000, so
// that a program calling INT 2Fh without looking at the vector first would
// run the interrupt table as code.
#include "../../kit/dos/dos.h"

int main() {
  asm volatile("cli");
  for (int i = 0; i < 4; ++i) dos::poke8(0, uint16_t(0x2F * 4 + i), 0);
  asm volatile("sti");
  return 0;
}
