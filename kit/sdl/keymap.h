// Turning a host key press into the keystroke a PC BIOS would have put in its
// keyboard buffer.
//
// The translation works from the key's position (its SDL scancode) on a US
// layout, so a program sees the same codes whatever layout the host keyboard
// is set to. It is a pure function so that every key can be checked on its own.
#ifndef KIT_SDL_KEYMAP_H
#define KIT_SDL_KEYMAP_H

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace kit {

// A keystroke as the kit takes it: a character key gives its code and 0, a
// key without a character gives 0 and its BIOS extended code.
struct BiosKey {
  uint8_t key;
  uint8_t aux;
  bool operator==(const BiosKey &) const = default;
};

// The keystroke that pressing this key with these modifiers (SDL's KMOD_ bits)
// gives, or nothing: modifiers alone, lock keys, keys the BIOS ignores, and
// the window's own shortcut (see is_fullscreen_toggle) give nothing.
std::optional<BiosKey> bios_keystroke(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers);

// Alt+Enter (either Enter key, either Alt): the window switches between
// fullscreen and windowed, and the program never sees it.
bool is_fullscreen_toggle(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace kit

#endif
