// Text from outside the kit (a setting's value, a script line, a file name)
// made safe to print: every byte outside printable ASCII becomes \xNN, so no
// control sequence reaches a terminal or splits a trace line, and a message
// quotes at most a readable length of it.
#ifndef KIT_BASE_PRINTABLE_H
#define KIT_BASE_PRINTABLE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kit {

// Appends s with backslashes doubled, bytes below 0x20 and from 0x7f up as
// \xNN and, when `quote` is set, double quotes as \".
inline void escape_into(std::string &out, std::string_view s, bool quote = false) {
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\\' || (quote && c == '"')) {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
}

// The escaped text, cut after `max` bytes of the original with "..." added.
inline std::string printable(std::string_view s, size_t max = 80) {
  std::string out;
  escape_into(out, s.substr(0, max));
  if (s.size() > max) out += "...";
  return out;
}

}  // namespace kit

#endif
