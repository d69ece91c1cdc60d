// The window's keyboard and mouse messages turned into the program's input:
// keys by their scan codes (scancodes.h) into BIOS keystrokes through the
// kit's key table, with the kit's own key repeat (the system's repeats are
// ignored), the modifiers into the BIOS shift flags, and the pointer and
// its buttons into the mouse driver's position and buttons. The display's
// own keys (Alt+Enter, Ctrl+Alt+S, Ctrl+Alt+R) go to the window instead.
#ifndef KIT_WIN_INPUT_H
#define KIT_WIN_INPUT_H

#include <cstdint>
#include <optional>

#include "backend/backend.h"
#include "backend/key_repeat.h"
#include "backend/layout.h"

namespace kit::win {

class Input {
 public:
  // What the window does about the keys that are its own.
  class Window {
   public:
    virtual void toggle_fullscreen() = 0;
    // The mode pixel under a point of the client area.
    virtual layout::Point mode_pixel(int cx, int cy) const = 0;

   protected:
    ~Window() = default;
  };

  Input(Host &host, Window &window) : host_(host), window_(window) {}

  // A WM_KEYDOWN or WM_SYSKEYDOWN (down) or its key's release, with the
  // message's wParam (the virtual key) and lParam, at `at`.
  void key(bool down, uint32_t virtual_key, uint32_t lparam, Nanos at);
  // The pointer at a point of the client area with these buttons (the
  // message's MK_ bits).
  void mouse(int cx, int cy, uint32_t mk_buttons);

  // Delivers the held key's repeats that fall due up to `when`.
  void repeat_until(Nanos when);
  std::optional<Nanos> next_repeat() const { return typematic_.next(); }

  // The window lost the keyboard: the keys' releases go elsewhere, so
  // nothing counts as held any more.
  void focus_lost();
  // The window closed, or a new mode began: no position is known.
  void forget_pointer() { last_mouse_.reset(); }
  void pointer_placed(layout::Point p) { last_mouse_ = p; }

  void start_wait() { delivered_ = false; }
  bool delivered() const { return delivered_; }

 private:
  // The key table's modifier bits for the keys held now.
  unsigned modifiers() const;
  void type(uint16_t usage, uint32_t typed);
  void tell_shift();

  Host &host_;
  Window &window_;
  BasicTypematic<uint16_t, uint32_t> typematic_;
  // The modifier keys held, by their own press and release: shift:: bits,
  // and the host's keys.
  bool left_shift_ = false, right_shift_ = false, left_ctrl_ = false, right_ctrl_ = false;
  bool left_alt_ = false, right_alt_ = false, left_host_ = false, right_host_ = false;
  int shift_ = 0;  // the shift flags last told
  std::optional<layout::Point> last_mouse_;
  int buttons_ = 0;
  bool delivered_ = false;
};

}  // namespace kit::win

#endif
