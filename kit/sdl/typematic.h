// The keyboard's own repeat of a held key, made here from key presses and
// releases on the kit's clock so that it is the same on every host (the
// host's repeat settings, and SDL's repeat events, are ignored).
#ifndef KIT_SDL_TYPEMATIC_H
#define KIT_SDL_TYPEMATIC_H

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <optional>

#include "backend.h"

namespace kit {

class Typematic {
 public:
  // The PC keyboard's defaults, which it takes at power-on (typematic byte
  // 2Bh): the first repeat 500 ms after the press, then 10.9 a second, a
  // period of (8 + 3) * 2^1 * 4.17 ms = 91.7 ms.
  static constexpr Nanos kDelay = 500'000'000;
  static constexpr Nanos kPeriod = static_cast<Nanos>(1e9 / 10.9);

  // The keyboard repeats the last key pressed, whichever it is: pressing a
  // modifier stops another key's repeat (and repeats nothing itself).
  void press(SDL_Scancode scancode, SDL_Keycode keycode, Nanos at) {
    held_ = Held{scancode, keycode, at + kDelay};
  }
  // Only the held key's release stops its repeat.
  void release(SDL_Scancode scancode) {
    if (held_ && held_->scancode == scancode) held_.reset();
  }
  void stop() { held_.reset(); }

  // Calls emit(scancode, keycode) for each repeat due up to `at`.
  template <class Emit>
  void repeat_until(Nanos at, Emit emit) {
    while (held_ && held_->next <= at) {
      held_->next += kPeriod;
      emit(held_->scancode, held_->keycode);
    }
  }

  // When the next repeat falls due, if a key is held.
  std::optional<Nanos> next() const {
    if (!held_) return std::nullopt;
    return held_->next;
  }

 private:
  struct Held {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Nanos next;
  };
  std::optional<Held> held_;
};

}  // namespace kit

#endif
