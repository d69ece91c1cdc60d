#include "script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/types.h"
#include "printable.h"

namespace kit {

namespace {

// v (0 or more, below 2^52) to the nearest whole number, halves up, as
// llround gives it, without the maths library: the programs then load no
// libm at all, a shared library fewer at every start. v less its whole part
// is exact in a double.
Nanos round_half_up(double v) {
  const auto whole = static_cast<Nanos>(v);
  return v - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

struct Named {
  const char *name;
  uint8_t key, aux;
};

// Character keys give their code and 0; the others give 0 and their BIOS
// extended code.
constexpr Named kNamedKeys[] = {
    // clang-format off
    {"esc", 27, 0},   {"enter", 13, 0}, {"backspace", 8, 0}, {"tab", 9, 0},
    {"space", 32, 0}, {"up", 0, 72},    {"down", 0, 80},     {"left", 0, 75},
    {"right", 0, 77}, {"pgup", 0, 73},  {"pgdn", 0, 81},     {"home", 0, 71},
    {"end", 0, 79},   {"ins", 0, 82},   {"del", 0, 83},      {"f1", 0, 59},
    {"f2", 0, 60},    {"f3", 0, 61},    {"f4", 0, 62},       {"f5", 0, 63},
    {"f6", 0, 64},    {"f7", 0, 65},    {"f8", 0, 66},       {"f9", 0, 67},
    {"f10", 0, 68},   {"f11", 0, 133},  {"f12", 0, 134},
    // clang-format on
};

// The modifier keys' names in hold and release lines, as written (a
// script may give them in any case), and their bits of the shift flags.
struct Modifier {
  const char *name;
  int bit;
};
constexpr Modifier kModifiers[] = {
    {"Shift", shift::kLeftShift},
    {"RShift", shift::kRightShift},
    {"Ctrl", shift::kCtrl},
    {"Alt", shift::kAlt},
};

constexpr int kMaxWords = 5;  // a tick, a verb and at most three arguments

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letters(std::string_view a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// A number in decimal, or in hexadecimal after 0x; a leading 0 is just a
// digit, never the mark of octal. Negative only when min allows it.
bool parse_int(std::string_view word, long min, long max, long *out) {
  bool negative = false;
  if (!word.empty() && word[0] == '-' && min < 0) {
    negative = true;
    word.remove_prefix(1);
  }
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return false;
  long v = 0;
  for (const char c : word) {
    const int d = base == 16 ? hex_value(c) : (digit(c) ? c - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    if (v > max && v > -min) return false;  // out of range whatever the sign
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

// A tick such as 12 or 12.5, decimal, below kMaxTick: whole ticks fall
// exactly on their boundary.
bool parse_tick(std::string_view word, Nanos *at) {
  size_t i = 0;
  int64_t whole = 0;
  while (i < word.size() && digit(word[i])) {
    whole = whole * 10 + (word[i] - '0');
    if (whole >= kMaxTick) return false;
    ++i;
  }
  if (i == 0) return false;
  double fraction = 0;
  if (i < word.size()) {
    if (word[i] != '.' || i + 1 == word.size()) return false;
    double scale = 0.1;
    for (++i; i < word.size(); ++i, scale /= 10) {
      if (!digit(word[i])) return false;
      fraction += (word[i] - '0') * scale;
    }
  }
  *at = clock::start_of_tick(whole) + round_half_up(fraction * clock::kTickNs);
  return true;
}

// The lines that can hold an event: an upper bound of the events, so that
// they take one allocation of the size they need.
size_t count_event_lines(std::string_view text) {
  size_t n = 0;
  bool start = true;  // no character but blanks yet on this line
  for (const char c : text) {
    if (c == '\n') {
      start = true;
    } else if (start && !blank(c)) {
      start = false;
      if (c != '#') ++n;
    }
  }
  return n;
}

}  // namespace

int shift_from_name(std::string_view name) {
  for (const Modifier &m : kModifiers)
    if (same_letters(name, m.name)) return m.bit;
  return 0;
}

bool key_from_name(std::string_view name, uint8_t *key, uint8_t *aux) {
  if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7f) {
    *key = static_cast<uint8_t>(name[0]);
    *aux = 0;
    return true;
  }
  for (const Named &k : kNamedKeys)
    if (same_letters(name, k.name)) {
      *key = k.key;
      *aux = k.aux;
      return true;
    }
  return false;
}

std::string format_tick(Nanos t) {
  const int64_t whole = clock::tick_at(t);
  const Nanos rest = t - clock::start_of_tick(whole);
  std::string text = std::to_string(whole);
  if (rest == 0) return text;
  // Ten decimals hold a nanosecond (a tick is 54925401.6 ns), so one of
  // these reads back exactly; the shortest is written.
  for (int digits = 1; digits <= 12; ++digits) {
    char fraction[24];
    std::snprintf(fraction, sizeof fraction, "%.*f", digits, double(rest) / clock::kTickNs);
    if (fraction[0] != '0') continue;  // rounded up to a whole tick
    const std::string candidate = text + (fraction + 1);
    Nanos back = 0;
    if (parse_tick(candidate, &back) && back == t) return candidate;
  }
  char fraction[24];
  std::snprintf(fraction, sizeof fraction, "%.12f", double(rest) / clock::kTickNs);
  return text + (fraction + 1);
}

std::string key_event(uint8_t key, uint8_t aux) {
  if (aux == 0 && key > 0x20 && key < 0x7f) return std::string("key ") + static_cast<char>(key);
  for (const Named &k : kNamedKeys)
    if (k.key == key && k.aux == aux) {
      std::string name = k.name;
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      if (name.size() == 4 && name[0] == 'P' && name[1] == 'g') name[2] -= 'a' - 'A';  // PgUp, PgDn
      return "key " + name;
    }
  return "raw " + std::to_string(key) + " " + std::to_string(aux);
}

std::string mouse_event(int x, int y, int buttons) {
  return "mouse " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons);
}

std::string modifier_event(int bit, bool held) {
  const char *name = "";
  for (const Modifier &m : kModifiers)
    if (m.bit == bit) name = m.name;
  return std::string(held ? "hold " : "release ") + name;
}

bool parse_script(std::string_view text, const std::string &source, Script *script,
                  std::string *error) {
  static const std::string kTickRule = "a line starts with its tick, such as 12 or 12.5, below " +
                                       std::to_string(kMaxTick);
  Script out;
  out.events.reserve(count_event_lines(text));
  int number = 0;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    auto refuse = [&](const char *why) {
      *error = printable(source) + ":" + std::to_string(number) + ": " + why + ": \"" +
               printable(line) + "\"";
      return false;
    };
    if (line.find('\0') != std::string_view::npos) return refuse("a NUL byte in the line");
    std::string_view words[kMaxWords];
    int count = 0;
    bool too_many = false;
    for (size_t i = 0; i < line.size();) {
      if (blank(line[i])) {
        ++i;
        continue;
      }
      const size_t start = i;
      while (i < line.size() && !blank(line[i])) ++i;
      if (count == kMaxWords) {
        too_many = true;
        break;
      }
      words[count++] = line.substr(start, i - start);
    }
    if (count == 0 || words[0][0] == '#') continue;
    for (const char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && !blank(c)) || c == 0x7f)
        return refuse("a control byte in the line");
    ScriptEvent e;
    e.line = number;
    if (!parse_tick(words[0], &e.at)) return refuse(kTickRule.c_str());
    const std::string_view verb = count > 1 ? words[1] : std::string_view();
    const std::string_view *rest = words + 2;
    const int args = too_many ? kMaxWords : std::max(count - 2, 0);
    if (verb == "key") {
      if (args != 1 || !key_from_name(rest[0], &e.key, &e.aux))
        return refuse("key takes one printable character or a key name such as Esc or F1");
    } else if (verb == "raw") {
      long k = 0, a = 0;
      if (args != 2 || !parse_int(rest[0], 0, 255, &k) || !parse_int(rest[1], 0, 255, &a))
        return refuse("raw takes two codes from 0 to 255, decimal or 0x hexadecimal");
      e.key = static_cast<uint8_t>(k);
      e.aux = static_cast<uint8_t>(a);
    } else if (verb == "mouse") {
      long x = 0, y = 0, b = 0;
      if (args < 2 || args > 3 || !parse_int(rest[0], -32768, 32767, &x) ||
          !parse_int(rest[1], -32768, 32767, &y) || (args == 3 && !parse_int(rest[2], 0, 7, &b)))
        return refuse("mouse takes X Y and, if any, a button mask from 0 to 7");
      e.kind = ScriptEvent::Kind::mouse;
      e.x = static_cast<int16_t>(x);
      e.y = static_cast<int16_t>(y);
      e.buttons = static_cast<uint8_t>(b);
    } else if (verb == "shot") {
      if (args != 1) return refuse("shot takes one file name, without blanks");
      e.kind = ScriptEvent::Kind::shot;
      e.name = static_cast<uint32_t>(out.names.size());
      out.names.append(rest[0]);
      out.names += '\0';
    } else if (verb == "hold" || verb == "release") {
      const int bit = args == 1 ? shift_from_name(rest[0]) : 0;
      if (bit == 0) return refuse("hold and release take Shift, RShift, Ctrl or Alt");
      e.kind = verb == "hold" ? ScriptEvent::Kind::hold : ScriptEvent::Kind::release;
      e.buttons = static_cast<uint8_t>(bit);
    } else {
      return refuse("the event is key, raw, mouse, shot, hold or release");
    }
    out.events.push_back(e);
  }
  // Ordered by time, then by line: the lines of one tick as written. Sorting
  // on both keeps that order without the buffer a stable sort takes.
  auto before = [](const ScriptEvent &a, const ScriptEvent &b) {
    return a.at != b.at ? a.at < b.at : a.line < b.line;
  };
  if (!std::is_sorted(out.events.begin(), out.events.end(), before))
    std::sort(out.events.begin(), out.events.end(), before);
  *script = std::move(out);
  return true;
}

}  // namespace kit
