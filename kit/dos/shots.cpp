// The test build's frames. A frame counts as shown when the program begins
// to wait after changing what the visual page shows (or the pointer over
// it), in a graphics mode. The headless back-end numbers its frames by the
// same rule but for a wait at which no pixel of the page changed (the same
// picture drawn again, the pointer alone moved), which it finds by comparing
// pages and counts no frame for; this build has no room for a copy of a page
// beside the program and counts one. The frames named on the command line
// (decimal numbers, say "TICKER.COM 3 200") are written as F00003.RAW and so
// on: the visual page, 320 by 200 palette indexes, row by row from the top.
// The programs ignore their command line, so what they do is unchanged.
#include <stdint.h>

#include "dos.h"
#include "kit_dos.h"

extern "C" unsigned char __psp[];  // the program segment prefix, at offset 0

namespace kit_dos {

namespace {

constexpr int kMaxWanted = 32;
uint32_t wanted[kMaxWanted];
int wanted_count = -1;  // -1 until the command line has been read
uint32_t frames = 0;

void read_command_line() {
  wanted_count = 0;
  // The command tail: its length at 80h, its characters from 81h.
  const int length = __psp[0x80];
  uint32_t n = 0;
  bool in_number = false;
  for (int i = 0; i <= length; ++i) {
    const char c = i < length ? char(__psp[0x81 + i]) : ' ';
    if (c >= '0' && c <= '9') {
      n = n * 10 + uint32_t(c - '0');
      in_number = true;
    } else {
      if (in_number && wanted_count < kMaxWanted) wanted[wanted_count++] = n;
      n = 0;
      in_number = false;
    }
  }
}

bool is_wanted(uint32_t frame) {
  for (int i = 0; i < wanted_count; ++i)
    if (wanted[i] == frame) return true;
  return false;
}

// The visual page's row y as palette indexes. In the 16-colour mode the
// read map select register picks the plane that reads return.
void read_row(int y, uint8_t *out) {
  if (!state.mode->planar) {
    dos::copy_in(kVideo, uint16_t(y * 320), out, 320);
    return;
  }
  uint8_t planes[4][kPlanarRowBytes];
  for (int p = 0; p < 4; ++p) {
    dos::outw(0x3CE, 4, uint8_t(p));  // graphics controller: read map select
    dos::copy_in(kVideo, uint16_t(state.visual * kPlanarPageBytes + y * kPlanarRowBytes),
                 planes[p], kPlanarRowBytes);
  }
  dos::outw(0x3CE, 4, 0);
  for (int x = 0; x < 320; ++x) {
    uint8_t v = 0;
    for (int p = 0; p < 4; ++p)
      if (planes[p][x >> 3] & (0x80 >> (x & 7))) v |= uint8_t(1 << p);
    out[x] = v;
  }
}

void write_frame(uint32_t frame) {
  char name[] = "F00000.RAW";
  for (int i = 5; i >= 1; --i, frame /= 10) name[i] = char('0' + frame % 10);
  dos::Regs r;
  r.ax = 0x3C00;  // DOS: create a file, CX = 0 attributes; AX = its handle
  r.dx = uint16_t(reinterpret_cast<uintptr_t>(name));
  dos::intr<0x21>(r);
  if (r.carry()) return;
  const uint16_t handle = r.ax;
  // The driver draws its pointer into video memory: the page is read
  // without it, as the headless frames hold the page alone.
  const bool pointer = state.mouse_initialised && state.mouse_shown;
  if (pointer) pointer_driver(false);
  static uint8_t row[320];
  for (int y = 0; y < 200; ++y) {
    read_row(y, row);
    r = dos::Regs();
    r.ax = 0x4000;  // DOS: write CX bytes from DS:DX
    r.bx = handle;
    r.cx = sizeof row;
    r.dx = uint16_t(reinterpret_cast<uintptr_t>(row));
    dos::intr<0x21>(r);
  }
  if (pointer) pointer_driver(true);
  r = dos::Regs();
  r.ax = 0x3E00;  // DOS: close the handle
  r.bx = handle;
  dos::intr<0x21>(r);
}

}  // namespace

void waiting() {
  if (wanted_count < 0) read_command_line();
  if (!state.changed || !state.started) return;
  state.changed = false;
  if (!state.mode->graphics) return;
  ++frames;
  if (is_wanted(frames)) write_frame(frames);
}

}  // namespace kit_dos
