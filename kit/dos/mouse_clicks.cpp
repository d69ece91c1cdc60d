// A button's presses and releases on the PC, from the INT 33h mouse driver,
// which counts them itself as its interrupt handler sees the buttons change:
// a click between two of the program's looks is never lost.
#include "fg.h"

#include "dos.h"
#include "kit_dos.h"

namespace {

using kit_dos::state;

// Functions 5 (button press information) and 6 (button release
// information) take the button in BX (0 left, 1 right, 2 middle) and answer
// the count since the last call in BX, which they set to 0 again, and the
// pointer's place at the last one in CX and DX.
void button_info(uint16_t function, int button, int16_t *count, int16_t *x, int16_t *y) {
  int16_t n = 0, px = 0, py = 0;
  if (state.mouse_initialised && button >= 0 && button <= 2) {
    dos::Regs r;
    r.ax = function;
    r.bx = uint16_t(button);
    dos::intr<0x33>(r);
    // The driver's places are in its virtual screen: 640 wide in the
    // 320-wide graphics modes, 8 points a character cell in text modes.
    const bool graphics = state.mode->graphics;
    const int xs = graphics ? (state.mode->width == 320 ? 1 : 0) : 3, ys = graphics ? 0 : 3;
    const int at_x = r.cx >> xs, at_y = r.dx >> ys, max_x = fg_getmaxx(), max_y = fg_getmaxy();
    // The driver's count is 16 bits without a sign; the kit's stops at 32767.
    n = int16_t(r.bx > 32767 ? 32767 : r.bx);
    px = int16_t(at_x > max_x ? max_x : at_x);
    py = int16_t(at_y > max_y ? max_y : at_y);
  }
  if (count) *count = n;
  if (x) *x = px;
  if (y) *y = py;
}

}  // namespace

void fg_mousedown(int button, int16_t *count, int16_t *x, int16_t *y) {
  button_info(5, button, count, x, y);
}

void fg_mouseup(int button, int16_t *count, int16_t *x, int16_t *y) {
  button_info(6, button, count, x, y);
}
