// The window's keyboard and mouse messages as the program's input (input.h).
#include "win/input.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "backend/keytable.h"
#include "win/scancodes.h"

namespace kit::win {

void Input::key(bool down, uint32_t virtual_key, uint32_t lparam, Nanos at) {
  const uint16_t usage = usage_of_scan_code(scan_code_of(lparam), extended_of(lparam));
  repeat_until(at);
  bool *held = nullptr;
  switch (usage) {
    case hid::kShiftLeft: held = &left_shift_; break;
    case hid::kShiftRight: held = &right_shift_; break;
    case hid::kControlLeft: held = &left_ctrl_; break;
    case hid::kControlRight: held = &right_ctrl_; break;
    case hid::kAltLeft: held = &left_alt_; break;
    case hid::kAltRight: held = &right_alt_; break;
    case hid::kMetaLeft: held = &left_host_; break;
    case hid::kMetaRight: held = &right_host_; break;
    default: break;
  }
  if (held) {
    *held = down;
    if (!down && usage == hid::kShiftRight && !(GetKeyState(VK_LSHIFT) & 0x8000))
      left_shift_ = false;  // a right Shift the system also reported as the left one
    tell_shift();
  }
  if (!down) {
    typematic_.release(usage);
    return;
  }
  // Bit 30: the key was down already, the system's own repeat.
  if (lparam & (1u << 30)) return;
  if (take_display_key(display_key(usage, modifiers()), host_, typematic_, window_)) return;
  // The character the layout gives the key, for a key the table does not
  // know (the table names every key by its position otherwise).
  const uint32_t typed = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_CHAR) & 0x7FFF;
  typematic_.press(usage, typed, at);
  type(usage, typed);
}

unsigned Input::modifiers() const {
  unsigned m = 0;
  if (left_shift_ || right_shift_) m |= keymod::kShift;
  if (left_ctrl_ || right_ctrl_) m |= keymod::kCtrl;
  if (left_alt_ || right_alt_) m |= keymod::kAlt;
  if (left_host_ || right_host_) m |= keymod::kHost;
  // The locks' states as the system keeps them (the low bit: toggled on).
  if (GetKeyState(VK_CAPITAL) & 1) m |= keymod::kCapsLock;
  if (GetKeyState(VK_NUMLOCK) & 1) m |= keymod::kNumLock;
  return m;
}

void Input::type(uint16_t usage, uint32_t typed) {
  if (const auto key = bios_keystroke(usage, typed, modifiers())) {
    host_.keystroke(key->key, key->aux);
    delivered_ = true;
  }
}

void Input::tell_shift() {
  int flags = 0;
  if (right_shift_) flags |= shift::kRightShift;
  if (left_shift_) flags |= shift::kLeftShift;
  if (left_ctrl_ || right_ctrl_) flags |= shift::kCtrl;
  if (left_alt_ || right_alt_) flags |= shift::kAlt;
  if (flags == shift_) return;
  shift_ = flags;
  host_.shift_flags(flags);
  delivered_ = true;
}

void Input::repeat_until(Nanos when) {
  typematic_.repeat_until(when, [this](uint16_t usage, uint32_t typed) { type(usage, typed); });
}

void Input::focus_lost() {
  typematic_.stop();
  left_shift_ = right_shift_ = left_ctrl_ = right_ctrl_ = false;
  left_alt_ = right_alt_ = left_host_ = right_host_ = false;
  tell_shift();
}

void Input::mouse(int cx, int cy, uint32_t mk_buttons) {
  const layout::Point p = window_.mode_pixel(cx, cy);
  if (!last_mouse_ || !(*last_mouse_ == p)) {
    last_mouse_ = p;
    host_.mouse_moved(p.x, p.y);
    delivered_ = true;
  }
  // The mouse driver's bits: 1 left, 2 right, 4 middle.
  int buttons = 0;
  if (mk_buttons & MK_LBUTTON) buttons |= 1;
  if (mk_buttons & MK_RBUTTON) buttons |= 2;
  if (mk_buttons & MK_MBUTTON) buttons |= 4;
  if (buttons != buttons_) {
    buttons_ = buttons;
    host_.mouse_buttons(buttons_);
    delivered_ = true;
  }
}

}  // namespace kit::win
