// The adapter's video modes, and how many pages each kind of adapter holds.
#ifndef KIT_CORE_MODES_H
#define KIT_CORE_MODES_H

#include <stdint.h>

#include "core/types.h"

namespace kit {

struct ModeInfo {
  int number;
  bool graphics;
  int width;    // pixels in a graphics mode, character columns in a text mode
  int height;   // pixels, or character rows
  int colours;  // 16 or 256
  // The 16-colour modes keep a pixel's four bits in four planes, one bit a
  // byte per plane, so page copies move whole bytes: 8-pixel columns.
  bool planar;
};

// The modes this kit knows; nullptr for any other number.
const ModeInfo *find_mode(int number);

// Mode 13's pages an EGA's memory holds: a page is 4 planes of 8000 bytes,
// 32 KB, so an EGA of 64 KB (the emulated one) holds 2 and one of 256 KB 8.
// An EGA on a monochrome display shows no mode 13 at all: 0.
inline constexpr int kEgaPages = 2;

// Where the video BIOS puts the pages of a 16-colour mode: page n starts
// n times this many bytes into each plane (8000 bytes a plane of mode 13 at
// 2000h steps, 28000 of mode 16 at 8000h, mode 18's one page of 38400).
inline constexpr int planar_page_step(int mode) {
  return mode == 13 ? 0x2000 : mode == 16 ? 0x8000 : 0x10000;
}

// How many video pages the adapter's memory holds in a mode; 0 when the
// adapter cannot show the mode at all.
//   mode 13 (320x200x16): 8 pages on a VGA, ega_pages on an EGA.
//   mode 16 (640x350x16): 2 pages on a VGA; on an EGA one page for each
//     128 KB of memory, so none on the emulated 64 KB one and 2 on 256 KB.
//   mode 18 (640x480x16): 1 page, on a VGA alone.
//   Mode 19 (320x200x256) needs the VGA or MCGA and fills one 64 KB page.
//   Text modes run on every adapter.
int pages_for(AdapterKind kind, int mode, int ega_pages = kEgaPages);

// fg_testmode's answer: the kit numbers modes 0 to 29, and a page count
// below 1 asks for the mode's one page.
bool has_pages(AdapterKind kind, int mode, int pages, int ega_pages = kEgaPages);

// The palette index that drawing writes in a mode: the colour's low 4 or 8
// bits.
inline uint8_t ink(const ModeInfo &mode, int colour) {
  return static_cast<uint8_t>(colour & (mode.colours - 1));
}

}  // namespace kit

#endif
