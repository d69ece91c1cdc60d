// What the DOS kit keeps between calls, shared by its parts: the mode in
// force and its pages, the drawing state, and the mouse driver's record.
#ifndef KIT_DOS_KIT_DOS_H
#define KIT_DOS_KIT_DOS_H

#include <stdint.h>

#include "core/draw.h"
#include "core/modes.h"

namespace kit_dos {

struct State {
  bool started;
  const kit::ModeInfo *mode;
  int pages;
  int active, visual, hidden;
  int colour;
  int cursor_x, cursor_y;
  kit::Clip clip;  // the clipping region: the whole page after a mode set
  int text_row, text_column;
  // The mouse driver: found, reset since the last mode set, pointer shown.
  bool mouse_initialised, mouse_shown;
  int mouse_x, mouse_y;
  // The visual page, or the pointer over it, has changed since the
  // program last began to wait.
  bool changed;
};

extern State state;

// Video memory. In the 16-colour modes each plane holds a byte for 8
// pixels, so a row takes width / 8 bytes (40 in mode 13, 80 in modes 16 and
// 18), and the video BIOS puts page n at n times the mode's page step
// (core/modes.h: 2000h in mode 13, 8000h in mode 16). Mode 19 has a byte a
// pixel, 320 a row.
constexpr uint16_t kVideo = 0xA000;
inline int planar_row_bytes(const kit::ModeInfo &m) { return m.width >> 3; }
inline uint16_t planar_offset(const kit::ModeInfo &m, int page, int x, int y) {
  return uint16_t(page * kit::planar_page_step(m.number) + y * planar_row_bytes(m) + (x >> 3));
}

// Shows or hides the driver's pointer for a moment, whatever the program's
// own record says (the pointer is drawn into video memory).
void pointer_driver(bool show);

// Called as each wait of the kit begins. The test build writes chosen
// frames there; the programs' build does nothing.
#ifdef KIT_DOS_SHOTS
void waiting();
#else
inline void waiting() {}
#endif

}  // namespace kit_dos

#endif
