// The window's keys through the kit's shared key table (kit/backend/keytable.h).
//
// SDL's scancodes are the USB HID usage IDs the table is keyed by, so the
// window only turns SDL's types and modifier bits into the table's.
#ifndef KIT_SDL_KEYMAP_H
#define KIT_SDL_KEYMAP_H

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

#include "backend/backend.h"
#include "backend/keytable.h"

namespace kit {

// The table's modifier bits for SDL's KMOD_ bits.
unsigned key_modifiers(uint16_t sdl_modifiers);

// The BIOS shift flags (core/types.h's shift:: bits) for SDL's KMOD_ bits.
int shift_flags(uint16_t sdl_modifiers);

// The keystroke that pressing this key with these modifiers (SDL's KMOD_ bits)
// gives, or nothing (see the table's bios_keystroke).
std::optional<BiosKey> bios_keystroke(SDL_Scancode scancode, SDL_Keycode keycode,
                                      uint16_t modifiers);

// Alt+Enter (either Enter key, either Alt): the window switches between
// fullscreen and windowed, and the program never sees it.
bool is_fullscreen_toggle(SDL_Scancode scancode, uint16_t modifiers);

// The window's own keys (see the table's display_key).
DisplayKey display_key(SDL_Scancode scancode, uint16_t modifiers);

}  // namespace kit

#endif
