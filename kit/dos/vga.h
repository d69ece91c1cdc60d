// The EGA's and VGA's graphics controller (ports 3CEh/3CFh) and sequencer
// (3C4h/3C5h), as the DOS kit's drawing and its mode set program them.
#ifndef KIT_DOS_VGA_H
#define KIT_DOS_VGA_H

#include <stdint.h>

#include "dos.h"

namespace kit_dos {

// Drawing in the 16-colour mode sets every pixel's four plane bits at once:
// the set/reset register holds the colour, enable set/reset takes it for all
// four planes, and the bit mask picks the pixels of a byte that change. The
// byte read first loads the latches, which supply the bits the mask keeps.
constexpr uint16_t kGc = 0x3CE;
constexpr uint16_t kSeq = 0x3C4;
constexpr uint8_t kSetReset = 0, kEnableSetReset = 1, kReadMap = 4, kGcMode = 5, kBitMask = 8;
constexpr uint8_t kMapMask = 2;

inline void planar_begin(uint8_t colour) {
  dos::outw(kSeq, kMapMask, 0x0F);
  dos::outw(kGc, kSetReset, colour);
  dos::outw(kGc, kEnableSetReset, 0x0F);
  dos::outw(kGc, kGcMode, 0x00);
}

// The BIOS's own state again, which the BIOS and the mouse driver expect.
inline void planar_end() {
  dos::outw(kGc, kEnableSetReset, 0x00);
  dos::outw(kGc, kSetReset, 0x00);
  dos::outw(kGc, kBitMask, 0xFF);
  dos::outw(kGc, kReadMap, 0x00);
}

}  // namespace kit_dos

#endif
