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

// Video memory; in the 16-colour mode (BIOS mode 0Dh) the video BIOS puts
// page n at n * 2000h, 8000 bytes a plane, 40 bytes a row.
constexpr uint16_t kVideo = 0xA000;
constexpr uint16_t kPlanarPageBytes = 0x2000;
constexpr int kPlanarRowBytes = 40;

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
