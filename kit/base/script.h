// The input script, which the headless back-end plays, the kit plays in a
// window and on the page, and KIT_INPUT_RECORD writes (src/input_recorder.h):
// one event a line, at a virtual clock tick (fractions allowed).
//
//   TICK key NAME          a keystroke: one printable character, or Esc, Enter,
//                          Backspace, Tab, Space, Up, Down, Left, Right, PgUp,
//                          PgDn, Home, End, Ins, Del, F1 to F12
//   TICK raw KEY AUX       any pair of codes, decimal or 0x hexadecimal
//   TICK mouse X Y [BUTTONS]  the pointer moves to (X, Y); buttons as a bit mask
//   TICK shot FILE.png     the visual page as it stands, written as PNG
//   TICK hold KEY          a modifier key goes down and stays down: Shift
//                          (the left one), RShift, Ctrl or Alt
//   TICK release KEY       and comes up again
//
// What is held shows in the BIOS's shift flags (fg_getshift) only; a key
// event gives the codes it names whatever is held. A tick's lines reach the
// program in the order written, so a button pressed and let go at one tick
// is a click the mouse driver counts (fg_mousedown, fg_mouseup).
//
// Blank lines and lines that start with # are skipped. TICK is decimal, with
// or without a fraction, and below kMaxTick. Numbers are decimal (a leading 0
// changes nothing) or 0x hexadecimal. A NUL byte anywhere, or another control
// byte in an event's line, refuses the script.
#ifndef KIT_BASE_SCRIPT_H
#define KIT_BASE_SCRIPT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/types.h"

namespace kit {

// The BIOS tick count rolls over at midnight after a day's ticks; the kit
// does not model that roll-over, so a script's events stay within the
// first day. It also bounds a run: a virtual day costs at most a few
// hundred milliseconds and its trace a few hundred megabytes.
inline constexpr int64_t kMaxTick = clock::kTicksPerDay;  // 1573040

// How a script is played, the same in the headless back-end and in the
// kit's own clock of a recorded or played run (src/session.h): polls in a
// row without a wait are a program that spins on fg_intkey, whose virtual
// clock would never move, so after this many the clock is moved to the
// next event, which the poll after delivers.
inline constexpr int kSpinLimit = 100000;

// One event, kept small: a script of many short lines must not cost many
// times its own size.
struct ScriptEvent {
  enum class Kind : uint8_t { key, mouse, shot, hold, release };
  Nanos at = 0;
  int32_t line = 0;
  Kind kind = Kind::key;
  uint8_t key = 0, aux = 0;
  uint8_t buttons = 0;  // a mouse event's buttons; a hold's or release's shift bit
  int16_t x = 0, y = 0;
  uint32_t name = 0;  // a shot's file name: its offset in Script::names
};

struct Script {
  std::vector<ScriptEvent> events;  // in time order; one tick's lines as written
  std::string names;                // the shots' file names, each ended by a NUL
  const char *file(const ScriptEvent &e) const { return names.c_str() + e.name; }
};

// Parses a script. On a malformed line returns false with an error that
// names the source and the line and quotes the line, cut to a readable
// length with control bytes escaped. Can throw std::bad_alloc.
bool parse_script(std::string_view text, const std::string &source, Script *out,
                  std::string *error);

// The BIOS shift flag a modifier key's name stands for (Shift, RShift,
// Ctrl, Alt, in any case); 0 for another name.
int shift_from_name(std::string_view name);

// The keystroke a key name gives, as a PC keyboard gives it; false for a
// name it does not know.
bool key_from_name(std::string_view name, uint8_t *key, uint8_t *aux);

// Writing a script: the shortest tick, whole or with a fraction, that reads
// back as exactly time t (t >= 0, before kMaxTick); a keystroke's event,
// "key NAME" where a name gives exactly that keystroke, otherwise
// "raw KEY AUX"; a mouse event, "mouse X Y BUTTONS"; and a modifier's
// (one shift:: bit) "hold NAME" or "release NAME".
std::string format_tick(Nanos t);
std::string key_event(uint8_t key, uint8_t aux);
std::string mouse_event(int x, int y, int buttons);
std::string modifier_event(int bit, bool held);

}  // namespace kit

#endif
