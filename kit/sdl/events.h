// The window's events turned into the program's input: SDL's keys into BIOS
// keystrokes, with the kit's own key repeat (typematic.h); the pointer and
// its buttons into the mouse driver's position and buttons; and the
// window's own events (closed, resized, uncovered, the display's keys) into
// what the window does about them (WindowActions).
#ifndef KIT_SDL_EVENTS_H
#define KIT_SDL_EVENTS_H

#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "backend/backend.h"
#include "backend/layout.h"
#include "sdl/typematic.h"

namespace kit::sdl {

// What the window does about its own events.
class WindowActions {
 public:
  // The user closed the window: the program ends.
  [[noreturn]] virtual void closed() = 0;
  // The window changed size, or the renderer lost what it drew.
  virtual void resized() = 0;
  // The window was uncovered: all of it is drawn again.
  virtual void uncovered() = 0;
  virtual void toggle_fullscreen() = 0;
  // The mode pixel under a point of the window, once the picture has a place.
  virtual std::optional<layout::Point> mode_pixel(int wx, int wy) const = 0;
  virtual Nanos now() = 0;

 protected:
  ~WindowActions() = default;
};

class Events {
 public:
  Events(Host &host, WindowActions &window);

  // Handles the events already fetched, without asking the system for more
  // (each SDL_PollEvent would), while the window is open. True when any came.
  bool drain();

  // Delivers the held key's repeats that fall due up to `when`, each
  // translated with the modifiers held at the time, as the BIOS does.
  void repeat_until(Nanos when);
  // When the held key repeats next, if one is held.
  std::optional<Nanos> next_repeat() const { return typematic_.next(); }

  // Whether any keystroke, motion or click reached the program since the
  // wait began.
  void start_wait() { input_delivered_ = false; }
  bool delivered() const { return input_delivered_; }

  // The program put the pointer at p: no motion there is news to it.
  void pointer_placed(layout::Point p) { last_mouse_ = p; }
  // A new mode: the next position is news whatever it is.
  void forget_pointer() { last_mouse_.reset(); }
  // The window closed: no key is held any more, and no button down.
  void window_closed() {
    typematic_.stop();
    buttons_ = 0;
  }

 private:
  void handle(const SDL_Event &e);
  // When an event happened on our clock, from its SDL millisecond timestamp.
  Nanos event_time(uint32_t timestamp);
  void key_down(const SDL_Keysym &k, Nanos when);
  void type(SDL_Scancode scancode, SDL_Keycode keycode);
  void tell_shift();
  void mouse_at(int wx, int wy);

  Host &host_;
  WindowActions &window_;
  Typematic typematic_;
  uint16_t modifiers_ = 0;
  int shift_ = 0;  // the shift flags last told
  std::optional<layout::Point> last_mouse_;
  int buttons_ = 0;
  bool input_delivered_ = false;
  bool moved_ = false;  // a motion came in this drain
};

}  // namespace kit::sdl

#endif
