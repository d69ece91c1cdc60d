/*
 * Turns input events into script lines, with the mouse kept one line behind. mouse() and buttons()
 * park the pointer's state in the held fields, while key() and modifier() write at once through
 * line(). Any later event that is not merged into the held line, and finish() too, writes that
 * line out first, so lines keep the order of the calls.
 */
#include "input_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/printable.h"
#include "base/script.h"
#include "ending.h"

namespace kit {

bool InputRecord::start(const std::string &path, const std::string &header, std::string *error) {
  std::string why;
  if (!file_.open(path, &why)) {
    *error = "KIT_INPUT_RECORD=" + printable(path) + ": " + why;
    return false;
  }
  path_ = path;
  std::fputs(header.c_str(), file_.stream());
  return true;
}

void InputRecord::line(Nanos t, const std::string &event) {
  if (!on() || failed_) return;
  write_held();
  if (std::fprintf(file_.stream(), "%s %s\n", format_tick(t).c_str(), event.c_str()) < 0) {
    failed_ = true;
    // The reason is taken before discard(), whose own work could change errno.
    const std::string why = std::strerror(errno);
    file_.discard();
    output_failed("KIT_INPUT_RECORD=" + printable(path_) + ": " + why);
  }
}

void InputRecord::key(Nanos t, uint8_t key, uint8_t aux) { line(t, key_event(key, aux)); }

void InputRecord::mouse(Nanos t, int x, int y, int buttons) {
  if (!on() || failed_) return;
  write_held();
  held_ = true;
  held_t_ = t;
  // The script's coordinates are 16-bit; the kit clamps them to the mode.
  held_x_ = std::clamp(x, -32768, 32767);
  held_y_ = std::clamp(y, -32768, 32767);
  held_buttons_ = buttons & 7;
  held_took_buttons_ = false;
}

void InputRecord::buttons(Nanos t, int x, int y, int buttons) {
  // Merging keeps the held position and ignores x and y. With a motion held at t, a press (1)
  // merges; a release (0) at t then goes through mouse(), which writes the press first.
  if (held_ && held_t_ == t && !held_took_buttons_) {
    held_buttons_ = buttons & 7;
    held_took_buttons_ = true;
  } else {
    mouse(t, x, y, buttons);
    held_took_buttons_ = true;  // a line of buttons takes no second change
  }
}

void InputRecord::write_held() {
  if (!held_) return;
  // Cleared before line(), which calls write_held() again and would otherwise recurse without end.
  held_ = false;
  line(held_t_, mouse_event(held_x_, held_y_, held_buttons_));
}

void InputRecord::modifier(Nanos t, int bit, bool held) { line(t, modifier_event(bit, held)); }

void InputRecord::finish(Nanos t, const std::string &ending) {
  if (!on()) return;
  write_held();
  if (!on()) return;  // the write failed
  std::fprintf(file_.stream(), "# ended at tick %s: %s\n", format_tick(t).c_str(), ending.c_str());
  std::string why;
  if (!file_.commit(&why)) output_failed("KIT_INPUT_RECORD=" + printable(path_) + ": " + why);
}

}  // namespace kit
