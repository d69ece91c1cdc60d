// The keyboard's own repeat of a held key, made by the kit from key presses
// and releases on its clock so that it is the same on every host (the
// host's repeat settings, and its repeat events, are ignored). A back-end
// names its keys as it likes: Key tells which key is held, Sym is what else
// it needs to turn the key into a keystroke.
#ifndef KIT_KEY_REPEAT_H
#define KIT_KEY_REPEAT_H

#include <optional>

#include "core/types.h"

namespace kit {

template <class Key, class Sym>
class BasicTypematic {
 public:
  // The PC keyboard's defaults, which it takes at power-on (typematic byte
  // 2Bh): the first repeat 500 ms after the press, then 10.9 a second, a
  // period of (8 + 3) * 2^1 * 4.17 ms = 91.7 ms.
  static constexpr Nanos kDelay = 500'000'000;
  static constexpr Nanos kPeriod = static_cast<Nanos>(1e9 / 10.9);

  // The keyboard repeats the last key pressed, whichever it is: pressing a
  // modifier stops another key's repeat (and repeats nothing itself).
  void press(Key key, Sym sym, Nanos at) { held_ = Held{key, sym, at + kDelay}; }
  // Only the held key's release stops its repeat.
  void release(Key key) {
    if (held_ && held_->key == key) held_.reset();
  }
  void stop() { held_.reset(); }

  // Calls emit(key, sym) for each repeat due up to `at`.
  template <class Emit>
  void repeat_until(Nanos at, Emit emit) {
    while (held_ && held_->next <= at) {
      held_->next += kPeriod;
      emit(held_->key, held_->sym);
    }
  }

  // When the next repeat falls due, if a key is held.
  std::optional<Nanos> next() const {
    if (!held_) return std::nullopt;
    return held_->next;
  }

 private:
  struct Held {
    Key key;
    Sym sym;
    Nanos next;
  };
  std::optional<Held> held_;
};

}  // namespace kit

#endif
