// The window's events turned into the program's input (events.h).
#include "sdl/events.h"

#include <SDL.h>

#include "sdl/keymap.h"

namespace kit::sdl {
namespace {

constexpr Nanos kMillisecond = 1'000'000;

}  // namespace

Events::Events(Host &host, WindowActions &window) : host_(host), window_(window) {}

// Handles the events already fetched, without asking the system for more
// (each SDL_PollEvent would). The pointer's motions are coalesced: however
// many came, the program is told the last position once, after the
// others; clicks carry their own positions, in order.
bool Events::drain() {
  SDL_Event event;
  bool any = false;
  moved_ = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(event);
    any = true;
  }
  if (moved_) {
    // SDL's own record of the pointer: the last position the display
    // reported, even when SDL's queue was too full to keep every motion.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    mouse_at(x, y);
  }
  return any;
}

void Events::handle(const SDL_Event &e) {
  switch (e.type) {
    case SDL_QUIT: window_.closed(); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: window_.closed(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: window_.resized(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: window_.uncovered(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          typematic_.stop();  // the key's release will go to another window
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: window_.resized(); break;
    case SDL_KEYDOWN:
      // SDL's own repeats are ignored: the typematic below makes them, the
      // same on every host.
      if (!e.key.repeat) key_down(e.key.keysym, event_time(e.key.timestamp));
      break;
    case SDL_KEYUP:
      repeat_until(event_time(e.key.timestamp));
      modifiers_ = e.key.keysym.mod;
      tell_shift();
      typematic_.release(e.key.keysym.scancode);
      break;
    case SDL_MOUSEMOTION:
      moved_ = true;  // delivered once the queue is empty (drain)
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouse_at(e.button.x, e.button.y);
      int bit = 0;
      if (e.button.button == SDL_BUTTON_LEFT) bit = 1;
      if (e.button.button == SDL_BUTTON_RIGHT) bit = 2;
      if (e.button.button == SDL_BUTTON_MIDDLE) bit = 4;
      if (!bit) break;
      const int buttons = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
      if (buttons != buttons_) {
        buttons_ = buttons;
        host_.mouse_buttons(buttons_);
        input_delivered_ = true;
      }
      break;
    }
    default: break;
  }
}

// When an event happened on our clock, from its SDL millisecond timestamp.
Nanos Events::event_time(uint32_t timestamp) {
  const Nanos t = window_.now();
  if (timestamp == 0) return t;
  const uint32_t age = SDL_GetTicks() - timestamp;  // wraps correctly
  return age > 10'000 ? t : t - static_cast<Nanos>(age) * kMillisecond;
}

void Events::key_down(const SDL_Keysym &k, Nanos when) {
  repeat_until(when);
  modifiers_ = k.mod;
  tell_shift();
  if (take_display_key(display_key(k.scancode, k.mod), host_, typematic_, window_)) return;
  typematic_.press(k.scancode, k.sym, when);
  type(k.scancode, k.sym);
}

void Events::type(SDL_Scancode scancode, SDL_Keycode keycode) {
  if (const auto key = bios_keystroke(scancode, keycode, modifiers_)) {
    host_.keystroke(key->key, key->aux);
    input_delivered_ = true;
  }
}

// The modifiers as the event left them (SDL's record, which a key's own
// event already shows), told to the program when they changed.
void Events::tell_shift() {
  const int flags = shift_flags(modifiers_);
  if (flags == shift_) return;
  shift_ = flags;
  host_.shift_flags(flags);
  input_delivered_ = true;
}

void Events::repeat_until(Nanos when) {
  typematic_.repeat_until(when, [this](SDL_Scancode s, SDL_Keycode k) { type(s, k); });
}

void Events::mouse_at(int wx, int wy) {
  const std::optional<layout::Point> at = window_.mode_pixel(wx, wy);
  if (!at) return;
  const layout::Point p = *at;
  if (last_mouse_ && *last_mouse_ == p) return;
  last_mouse_ = p;
  host_.mouse_moved(p.x, p.y);
  input_delivered_ = true;
}

}  // namespace kit::sdl
