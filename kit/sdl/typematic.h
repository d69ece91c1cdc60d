// The window's key repeat: the kit's typematic over SDL's key names.
#ifndef KIT_SDL_TYPEMATIC_H
#define KIT_SDL_TYPEMATIC_H

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "backend/key_repeat.h"

namespace kit {

using Typematic = BasicTypematic<SDL_Scancode, SDL_Keycode>;

}  // namespace kit

#endif
