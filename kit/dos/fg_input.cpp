// The DOS kit's input: the keyboard through the BIOS and the mouse through
// its driver (INT 33h).
#include "fg.h"

#include "dos.h"
#include "kit_dos.h"

namespace kit_dos {

namespace {

// --- the keyboard, through the BIOS -------------------------------------------

bool key_waiting() {
  dos::Regs r;
  r.ax = 0x0100;  // INT 16h function 1: ZF clear when a keystroke waits
  dos::intr<0x16>(r);
  return !r.zero();
}

// A keystroke as INT 16h functions 0 and 1 answer it: the character in AL
// and the scan code in AH; AL is 0 (or E0h for the keys of the enhanced
// keyboard) for a key without a character, whose extended code is then AH.
void translate(uint16_t ax, unsigned char *key, unsigned char *aux) {
  const uint8_t al = ax & 0xFF, ah = ax >> 8;
  const bool extended = al == 0 || (al == 0xE0 && ah != 0);
  if (key) *key = extended ? 0 : al;
  if (aux) *aux = extended ? ah : 0;
}

// The keystroke waiting, taken from the buffer. Called only once function
// 1 has seen a key: with the buffer empty, function 0 would wait for one in
// the BIOS, which loops without halting.
void read_key(unsigned char *key, unsigned char *aux) {
  dos::Regs r;
  r.ax = 0x0000;
  dos::intr<0x16>(r);
  translate(r.ax, key, aux);
}

// Waits for a keystroke by polling INT 16h function 1 and halting between
// polls (idle()), rather than in INT 16h function 0's own loop, which keeps
// the processor busy until the keystroke comes.
void wait_for_key() {
  while (!key_waiting()) idle();
}

// --- the mouse driver (INT 33h) ----------------------------------------------------

// The driver works in a virtual screen: 640 by 200 in the 320-wide graphics
// modes, the mode's own pixels in the 640-wide ones, 8 points a character
// cell in text modes.
int mouse_x_shift() { return mode().graphics ? (mode().width == 320 ? 1 : 0) : 3; }
int mouse_y_shift() { return mode().graphics ? 0 : 3; }

bool mouse_vector_set() {
  // Without a driver the vector is 0000:0000 or points at a lone IRET.
  const uint16_t off = dos::peek16(0, 0x33 * 4), seg = dos::peek16(0, 0x33 * 4 + 2);
  if (off == 0 && seg == 0) return false;
  return dos::peek8(seg, off) != 0xCF;
}

int mouse_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0, uint16_t *bx = nullptr) {
  dos::Regs r;
  r.ax = function;
  r.cx = cx;
  r.dx = dx;
  dos::intr<0x33>(r);
  if (bx) *bx = r.bx;
  if (function == 3) {
    state.mouse_x = r.cx >> mouse_x_shift();
    state.mouse_y = r.dx >> mouse_y_shift();
  }
  return r.ax;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void pointer_driver(bool show) { mouse_call(show ? 1 : 2); }

}  // namespace kit_dos

using namespace kit_dos;

// --- keyboard ------------------------------------------------------------------------

void fg_intkey(unsigned char *key, unsigned char *aux) {
  if (key_waiting()) {
    read_key(key, aux);
    return;
  }
  if (key) *key = 0;
  if (aux) *aux = 0;
}

// INT 16h function 1 answers the keystroke that waits in AX, as function 0
// would, and leaves it in the buffer.
int fg_peekkey(unsigned char *key, unsigned char *aux) {
  dos::Regs r;
  r.ax = 0x0100;
  dos::intr<0x16>(r);
  const bool waits = !r.zero();
  translate(waits ? r.ax : 0, key, aux);
  return waits ? 1 : 0;
}

// INT 16h function 2 answers the shift flags in AL, the byte the keyboard
// interrupt keeps at 0040:0017: bit 0 right Shift, 1 left Shift, 2 Ctrl,
// 3 Alt, and above them the locks and Insert, which the kit leaves out.
int fg_getshift(void) {
  dos::Regs r;
  r.ax = 0x0200;
  dos::intr<0x16>(r);
  return r.ax & 0x0F;
}

void fg_getkey(unsigned char *key, unsigned char *aux) {
  if (!key_waiting()) {
    waiting();
    wait_for_key();
  }
  read_key(key, aux);
}

void fg_waitkey(void) {
  while (key_waiting()) read_key(nullptr, nullptr);
  waiting();
  wait_for_key();
  read_key(nullptr, nullptr);
}

// --- mouse --------------------------------------------------------------------------------

int fg_mouseini(void) {
  start();
  if (!mouse_vector_set()) return -1;
  uint16_t buttons = 0;
  // Function 0 resets the driver: AX = FFFFh with the number of buttons in
  // BX (FFFFh for two), the pointer hidden.
  if (uint16_t(mouse_call(0, 0, 0, &buttons)) != 0xFFFF) return -1;
  const int xs = mouse_x_shift(), ys = mouse_y_shift();
  mouse_call(7, 0, uint16_t(((max_x() + 1) << xs) - 1));  // horizontal range
  mouse_call(8, 0, uint16_t(((max_y() + 1) << ys) - 1));  // vertical range
  state.mouse_x = (max_x() + 1) / 2;
  state.mouse_y = (max_y() + 1) / 2;
  mouse_call(4, uint16_t(state.mouse_x << xs), uint16_t(state.mouse_y << ys));
  state.mouse_initialised = true;
  state.mouse_shown = false;
  state.changed = true;
  return buttons == 3 ? 3 : 2;
}

void fg_mousemov(int x, int y) {
  if (!state.mouse_initialised) return;
  state.mouse_x = clamp(x, 0, max_x());
  state.mouse_y = clamp(y, 0, max_y());
  mouse_call(4, uint16_t(state.mouse_x << mouse_x_shift()),
             uint16_t(state.mouse_y << mouse_y_shift()));
  state.changed = true;
}

void fg_mousevis(int shown) {
  const bool show = shown != 0;
  if (!state.mouse_initialised || show == state.mouse_shown) return;
  pointer_driver(show);
  state.mouse_shown = show;
  state.changed = true;
}

void fg_mousepos(int16_t *x, int16_t *y, int16_t *buttons) {
  int16_t px = 0, py = 0, pb = 0;
  if (state.mouse_initialised) {
    const int was_x = state.mouse_x, was_y = state.mouse_y;
    uint16_t b = 0;
    mouse_call(3, 0, 0, &b);
    state.mouse_x = clamp(state.mouse_x, 0, max_x());
    state.mouse_y = clamp(state.mouse_y, 0, max_y());
    if (state.mouse_shown && (state.mouse_x != was_x || state.mouse_y != was_y))
      state.changed = true;
    px = int16_t(state.mouse_x);
    py = int16_t(state.mouse_y);
    pb = int16_t(b & 7);
  }
  if (x) *x = px;
  if (y) *y = py;
  if (buttons) *buttons = pb;
}

// The kit gives the driver no event handler in these modes, so there is
// nothing to take back.
void fg_mousefin(void) {}
