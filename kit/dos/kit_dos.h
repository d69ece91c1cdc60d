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

// The mode the BIOS is in, taken as the kit's the first time any operation
// asks (fg_video.cpp).
void start();
inline const kit::ModeInfo &mode() {
  start();
  return *state.mode;
}
inline int max_x() { return mode().width - 1; }
inline int max_y() { return mode().height - 1; }
inline uint8_t ink() { return kit::ink(mode(), state.colour); }
inline void drew_on(int page) {
  if (page == state.visual) state.changed = true;
}

// The display adapter, as the video BIOS reports it (fg_video.cpp).
kit::AdapterKind adapter();

// The palette the kit starts a graphics mode with, loaded (fg_palette.cpp).
void load_palette(const kit::ModeInfo &m);

// One pause between two polls of a wait (fg_time.cpp).
void idle();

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
// own record says (the pointer is drawn into video memory; fg_input.cpp).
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
