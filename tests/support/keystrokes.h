// Expected keystrokes in the key tables' tests: a character key's code and 0,
// an extended code after 0, or no keystroke at all, and how a failure names
// them.
#ifndef TESTS_SUPPORT_KEYSTROKES_H
#define TESTS_SUPPORT_KEYSTROKES_H

#include <cstdint>
#include <optional>
#include <string>

#include "backend/keytable.h"

namespace kit {

inline std::optional<BiosKey> chr(int c) { return BiosKey{static_cast<uint8_t>(c), 0}; }
inline std::optional<BiosKey> ext(int code) { return BiosKey{0, static_cast<uint8_t>(code)}; }
inline const std::optional<BiosKey> nothing = std::nullopt;

inline std::string show(const std::optional<BiosKey> &k) {
  if (!k) return "nothing";
  return "(" + std::to_string(k->key) + ", " + std::to_string(k->aux) + ")";
}

}  // namespace kit

#endif
