// The test build's frames. A frame counts as shown when the program begins
// to wait after changing what the visual page shows (or the pointer over
// it), in a graphics mode. The headless back-end numbers its frames by the
// same rule but for a wait at which no pixel of the page changed (the same
// picture drawn again, the pointer alone moved), which it finds by comparing
// pages and counts no frame for; this build has no room for a copy of a page
// beside the program and counts one. The frames named on the command line
// (decimal numbers, say "TICKER.COM 3 200") are written as F00003.RAW and so
// on: the visual page, the mode's width by its height in palette indexes,
// row by row from the top, then the colour each index shows, red, green and
// blue of 6 bits, for the mode's 16 or 256 indexes.
// The programs ignore their command line, so what they do is unchanged.
#include <stdint.h>

#include "core/modes.h"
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
constexpr int kWidest = 640;

void read_row(int y, uint8_t *out) {
  const kit::ModeInfo &m = *state.mode;
  if (!m.planar) {
    dos::copy_in(kVideo, uint16_t(y * 320), out, 320);
    return;
  }
  const int bytes = planar_row_bytes(m);
  uint8_t planes[4][kWidest / 8];
  for (int p = 0; p < 4; ++p) {
    dos::outw(0x3CE, 4, uint8_t(p));  // graphics controller: read map select
    dos::copy_in(kVideo, planar_offset(m, state.visual, 0, y), planes[p], uint16_t(bytes));
  }
  dos::outw(0x3CE, 4, 0);
  for (int x = 0; x < m.width; ++x) {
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
  static uint8_t row[kWidest];
  auto put = [&](const uint8_t *bytes, int size) {
    r = dos::Regs();
    r.ax = 0x4000;  // DOS: write CX bytes from DS:DX
    r.bx = handle;
    r.cx = uint16_t(size);
    r.dx = uint16_t(reinterpret_cast<uintptr_t>(bytes));
    dos::intr<0x21>(r);
  };
  for (int y = 0; y < state.mode->height; ++y) {
    read_row(y, row);
    put(row, state.mode->width);
  }
  if (pointer) pointer_driver(true);
  // The colours: in the 16-colour modes each index's palette register (the
  // video BIOS's function 10h, AL = 7, on a VGA) picks the DAC entry shown.
  static uint8_t colours[256 * 3];
  const int count = state.mode->colours;
  for (int i = 0; i < count; ++i) {
    int entry = i;
    if (count == 16) {
      r = dos::Regs();
      r.ax = 0x1007;
      r.bx = uint16_t(i);
      dos::intr<0x10>(r);
      entry = r.bx >> 8;
    }
    dos::outb(0x3C7, uint8_t(entry));  // DAC: the entry to read, then red, green, blue
    for (int c = 0; c < 3; ++c) colours[i * 3 + c] = dos::inb(0x3C9) & 63;
  }
  put(colours, count * 3);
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
