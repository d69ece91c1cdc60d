// SDL's keys and modifiers in the terms of the kit's key table.
#include "sdl/keymap.h"

namespace kit {

namespace {

// SDL numbers its scancodes as the USB HID keyboard page does, from 4 (A)
// to 231 (right GUI); anything beyond is SDL's own and unknown to the table.
uint16_t usage_of(SDL_Scancode scancode) {
  return scancode > 0 && scancode <= SDL_SCANCODE_RGUI ? static_cast<uint16_t>(scancode)
                                                       : hid::kUnknown;
}

}  // namespace

unsigned key_modifiers(uint16_t m) {
  unsigned out = 0;
  if (m & KMOD_SHIFT) out |= keymod::kShift;
  if (m & KMOD_CTRL) out |= keymod::kCtrl;
  if (m & KMOD_ALT) out |= keymod::kAlt;
  if (m & KMOD_GUI) out |= keymod::kHost;
  if (m & KMOD_CAPS) out |= keymod::kCapsLock;
  if (m & KMOD_NUM) out |= keymod::kNumLock;
  return out;
}

int shift_flags(uint16_t m) {
  int out = 0;
  if (m & KMOD_RSHIFT) out |= shift::kRightShift;
  if (m & KMOD_LSHIFT) out |= shift::kLeftShift;
  if (m & KMOD_CTRL) out |= shift::kCtrl;
  if (m & KMOD_ALT) out |= shift::kAlt;
  return out;
}

std::optional<BiosKey> bios_keystroke(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers) {
  // SDL's keycode for a printable key is the character the layout gives.
  const uint32_t typed = keycode > 0 && keycode < 0x110000 ? static_cast<uint32_t>(keycode) : 0;
  return kit::bios_keystroke(usage_of(scancode), typed, key_modifiers(modifiers));
}

bool is_fullscreen_toggle(SDL_Scancode scancode, uint16_t modifiers) {
  return kit::is_fullscreen_toggle(usage_of(scancode), key_modifiers(modifiers));
}

DisplayKey display_key(SDL_Scancode scancode, uint16_t modifiers) {
  return kit::display_key(usage_of(scancode), key_modifiers(modifiers));
}

}  // namespace kit
