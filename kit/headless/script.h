// The headless back-end's input script: one event a line, at a virtual clock
// tick (fractions allowed).
//
//   TICK key NAME          a keystroke: one printable character, or Esc, Enter,
//                          Backspace, Tab, Space, Up, Down, Left, Right, PgUp,
//                          PgDn, Home, End, Ins, Del, F1 to F12
//   TICK raw KEY AUX       any pair of codes, decimal or 0x hexadecimal
//   TICK mouse X Y [BUTTONS]  the pointer moves to (X, Y); buttons as a bit mask
//   TICK shot FILE.png     the visual page as it stands, written as PNG
//
// Blank lines and lines that start with # are skipped.
#ifndef KIT_HEADLESS_SCRIPT_H
#define KIT_HEADLESS_SCRIPT_H

#include <string>
#include <vector>

#include "backend.h"

namespace kit {

struct ScriptEvent {
  enum class Kind { key, mouse, shot };
  Kind kind = Kind::key;
  Nanos at = 0;
  int line = 0;
  uint8_t key = 0, aux = 0;
  int x = 0, y = 0, buttons = 0;
  std::string file;
};

// Parses a script; the events come back in time order (lines with the same
// tick in the order they were written). On a malformed line returns false
// with an error that names the source and the line.
bool parse_script(const std::string &text, const std::string &source,
                  std::vector<ScriptEvent> *events, std::string *error);

// The keystroke a key name gives, as a PC keyboard gives it; false for a
// name it does not know.
bool key_from_name(const std::string &name, uint8_t *key, uint8_t *aux);

}  // namespace kit

#endif
