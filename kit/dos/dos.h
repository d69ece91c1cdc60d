// The few ways the DOS build reaches the machine: software interrupts into
// the BIOS, DOS and the mouse driver, memory outside the program's own
// segment, and the I/O ports of the display adapter.
//
// The compiler's 16-bit code keeps pointers as 32-bit offsets into the one
// segment that CS, DS, ES and SS all hold. Nothing above the kit sees a
// segment: video memory (A000h) and the BIOS data area (0040h) are reached
// here through FS, which the compiler never uses, and ES is put back
// wherever a string instruction borrows it.
#ifndef KIT_DOS_DOS_H
#define KIT_DOS_DOS_H

#include <stdint.h>

namespace dos {

// The registers a call passes and gets back; flags holds FLAGS after it.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t flags = 0;
  bool carry() const { return flags & 1; }
  bool zero() const { return flags & 0x40; }
};

// INT n. EBP and ES are kept across the call: some BIOS functions change
// BP, and the compiler relies on both.
template <int N>
inline void intr(Regs &r) {
  uint32_t a = r.ax, b = r.bx, c = r.cx, d = r.dx, f;
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%es\n\t"
      "int %[n]\n\t"
      "pushfw\n\t"
      "popw %%si\n\t"
      "popw %%es\n\t"
      "popl %%ebp"
      : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "=S"(f)
      : [n] "i"(N)
      : "edi", "memory", "cc");
  r.ax = a;
  r.bx = b;
  r.cx = c;
  r.dx = d;
  r.flags = f;
}

inline uint8_t peek8(uint16_t seg, uint16_t off) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(v)
               : "r"(seg), "r"(uint32_t(off))
               : "memory");
  return v;
}

inline uint16_t peek16(uint16_t seg, uint16_t off) {
  uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(v)
               : "r"(seg), "r"(uint32_t(off))
               : "memory");
  return v;
}

inline uint32_t peek32(uint16_t seg, uint16_t off) {
  uint32_t v;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%2), %0"
               : "=r"(v)
               : "r"(seg), "r"(uint32_t(off))
               : "memory");
  return v;
}

inline void poke8(uint16_t seg, uint16_t off, uint8_t v) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
               :
               : "r"(seg), "r"(uint32_t(off)), "q"(v)
               : "memory");
}

inline void poke32(uint16_t seg, uint16_t off, uint32_t v) {
  asm volatile("movw %w0, %%fs\n\tmovl %2, %%fs:(%1)"
               :
               : "r"(seg), "r"(uint32_t(off)), "r"(v)
               : "memory");
}

// A read that loads the adapter's latches, then a write at the same place:
// in the 16-colour mode the write takes the colour from the set/reset
// register and the bits to change from the bit mask, so what the byte
// written holds does not matter.
inline void touch8(uint16_t seg, uint16_t off) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %%fs:(%1), %%al\n\t"
      "movb %%al, %%fs:(%1)"
      :
      : "r"(seg), "r"(uint32_t(off))
      : "eax", "memory");
}

// size bytes of value from seg:off on.
inline void fill8(uint16_t seg, uint16_t off, uint8_t value, uint16_t size) {
  uint32_t di = off, cx = size;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep stosb\n\t"
      "popw %%es"
      : "+D"(di), "+c"(cx)
      : "a"(uint32_t(value)), "r"(seg)
      : "memory");
}

// size bytes from seg:from to seg:to, one byte at a time, in the direction
// that never reads a byte already written (as memmove). Through the
// adapter's latches in write mode 1, each byte carries all four planes.
inline void move8(uint16_t seg, uint16_t from, uint16_t to, uint16_t size) {
  if (size == 0) return;
  uint32_t si = from, di = to, cx = size;
  if (to > from) {
    si += size - 1;
    di += size - 1;
  }
  const uint32_t backwards = to > from;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w3, %%ds\n\t"
      "movw %w3, %%es\n\t"
      "testl %4, %4\n\t"
      "jz 1f\n\t"
      "std\n"
      "1:\n\t"
      "rep movsb\n\t"
      "cld\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(seg), "r"(backwards)
      : "memory", "cc");
}

// size bytes from seg:off into the program's own memory.
inline void copy_in(uint16_t seg, uint16_t off, void *to, uint16_t size) {
  uint32_t si = off, di = uint32_t(reinterpret_cast<uintptr_t>(to)), cx = size;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+S"(si), "+D"(di), "+c"(cx)
      : "r"(seg)
      : "memory");
}

inline void outb(uint16_t port, uint8_t v) { asm volatile("outb %b0, %w1" : : "a"(v), "d"(port)); }

inline uint8_t inb(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %b0" : "=a"(v) : "d"(port));
  return v;
}

// An indexed register pair (index port, data port next to it) in one write.
inline void outw(uint16_t port, uint8_t index, uint8_t value) {
  asm volatile("outw %w0, %w1" : : "a"(uint16_t(value << 8 | index)), "d"(port));
}

// Sleeps until the next interrupt (the clock's comes 18.2 times a second).
inline void idle() { asm volatile("sti\n\thlt" ::: "memory"); }

}  // namespace dos

#endif
