// The input the back-ends hand the kit, as the program takes it in: keys,
// the mouse's motion and buttons and the modifiers, each recorded for
// KIT_INPUT_RECORD and traced alike on every back-end, and the frames the
// program shows counted for the trace.
#include <algorithm>
#include <string>

#include "kit.h"

namespace kit {

void Kit::keystroke(uint8_t key, uint8_t aux) {
  Input in;
  in.key = key;
  in.aux = aux;
  if (session_) session_->came(in);
  else apply_input(in);
}

void Kit::mouse_moved(int x, int y) {
  Input in;
  in.kind = Input::Kind::motion;
  in.x = x;
  in.y = y;
  if (session_) session_->came(in);
  else apply_input(in);
}

void Kit::mouse_buttons(int buttons) {
  Input in;
  in.kind = Input::Kind::buttons;
  in.buttons = buttons;
  if (session_) session_->came(in);
  else apply_input(in);
}

void Kit::mouse_event(int x, int y, int buttons) {
  Input in;
  in.kind = Input::Kind::mouse;
  in.x = x;
  in.y = y;
  in.buttons = buttons;
  if (session_) session_->came(in);
  else apply_input(in);
}

// Each modifier that went down or up is an input of its own, so that it is
// recorded, and taken in, at its place among the keystrokes.
void Kit::shift_flags(int flags) {
  flags &= shift::kAll;
  for (int bit = 1; bit <= shift::kAll; bit <<= 1) {
    if ((flags & bit) == (reported_shift_ & bit)) continue;
    Input in;
    in.kind = flags & bit ? Input::Kind::hold : Input::Kind::release;
    in.buttons = bit;
    if (session_) session_->came(in);
    else apply_input(in);
  }
  reported_shift_ = flags;
}

// Each input is traced as it reaches the program, on every back-end alike,
// with the values KIT_INPUT_RECORD's script gives it: so a run's trace and
// its replay's have the same `# key`, `# mouse` and `# shift` lines.
void Kit::apply_input(const Input &in) {
  // A mouse line: the pointer's place as the input gave it, the buttons
  // after it.
  auto trace_mouse = [this](int x, int y) {
    if (tracing())
      trace_event("mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                  std::to_string(mouse.buttons));
  };
  auto mouse_line = [&](int x, int y) {
    input_record_.mouse(now(), x, y, mouse.buttons);
    trace_mouse(x, y);
  };
  switch (in.kind) {
    case Input::Kind::key:
      keys.push({in.key, in.aux});
      input_record_.key(now(), in.key, in.aux);
      if (tracing()) trace_event("key " + std::to_string(in.key) + " " + std::to_string(in.aux));
      return;
    case Input::Kind::motion:
      move_mouse(in.x, in.y);
      mouse_line(in.x, in.y);
      return;
    case Input::Kind::buttons:
      mouse.set_buttons(in.buttons);
      // A change of buttons in the tick of the last mouse line is recorded
      // in that line, so a script's motion and its buttons stay one line.
      input_record_.buttons(now(), mouse.x, mouse.y, mouse.buttons);
      trace_mouse(mouse.x, mouse.y);
      return;
    case Input::Kind::hold:
    case Input::Kind::release:
      if (in.kind == Input::Kind::hold) shift |= in.buttons;
      else shift &= ~in.buttons;
      input_record_.modifier(now(), in.buttons, in.kind == Input::Kind::hold);
      if (tracing()) trace_event("shift " + std::to_string(shift));
      return;
    case Input::Kind::mouse:
      // A script's mouse event: where the pointer went and the buttons then.
      move_mouse(in.x, in.y);
      mouse.set_buttons(in.buttons);
      mouse_line(in.x, in.y);
      return;
  }
}

void Kit::count_frame() {
  const uint64_t version = picture_version();
  if (version == framed_version_) return;
  framed_version_ = version;
  const Picture p = picture();
  if (!p.pixels) {
    framed_.forget();  // a text mode: the next graphics picture is a frame whatever it holds
    return;
  }
  // Frames hold the page alone: a redraw that leaves every pixel as it
  // was, or a move of the pointer, makes none.
  if (framed_.update(p, false).empty()) return;
  ++frames_;
  if (tracing()) trace_event("frame " + std::to_string(frames_));
}

void Kit::move_mouse(int x, int y) {
  x = std::clamp(x, 0, adapter.max_x());
  y = std::clamp(y, 0, adapter.max_y());
  if (x == mouse.x && y == mouse.y) return;
  mouse.x = x;
  mouse.y = y;
  if (mouse.shown) {
    pointer_changed();
    recordings_.record_screen();  // the pointer moves in the recording when it moves
  }
}

}  // namespace kit
