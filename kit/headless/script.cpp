/*
 * Turns an input script's text into a time-ordered list of events. parse_script reads one line at
 * a time: parse_tick gives the event's time, the second word picks the kind, and the remaining
 * words go through key_from_name or parse_int, which check them. The first malformed line ends the
 * parse with an error that quotes it, and the caller's list is replaced only once the whole text
 * has passed.
 */
#include "script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "clock.h"

namespace kit {

namespace {

struct Named {
  const char *name;
  uint8_t key, aux;
};

// Character keys give their code and 0; the others give 0 and their BIOS
// extended code.
constexpr Named kNamedKeys[] = {
    {"esc", 27, 0},   {"enter", 13, 0}, {"backspace", 8, 0}, {"tab", 9, 0},
    {"space", 32, 0}, {"up", 0, 72},    {"down", 0, 80},     {"left", 0, 75},
    {"right", 0, 77}, {"pgup", 0, 73},  {"pgdn", 0, 81},     {"home", 0, 71},
    {"end", 0, 79},   {"ins", 0, 82},   {"del", 0, 83},      {"f1", 0, 59},
    {"f2", 0, 60},    {"f3", 0, 61},    {"f4", 0, 62},       {"f5", 0, 63},
    {"f6", 0, 64},    {"f7", 0, 65},    {"f8", 0, 66},       {"f9", 0, 67},
    {"f10", 0, 68},   {"f11", 0, 133},  {"f12", 0, 134},
};

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole word must be a number from min to max; otherwise *out keeps its value. A number too
// big for long comes back from strtol as its limit, which the callers' narrow ranges refuse.
bool parse_int(const std::string &word, long min, long max, long *out) {
  if (word.empty()) return false;
  char *end = nullptr;
  // Base 0 goes by the prefix: 0x1F is 31, but 010 is octal and gives 8.
  const long v = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0' || v < min || v > max) return false;
  *out = v;
  return true;
}

// A tick such as 12 or 12.5: whole ticks fall exactly on their boundary.
bool parse_tick(const std::string &word, Nanos *at) {
  // strtod alone would also take a sign, leading blanks, "inf" or "nan"; asking for a digit first
  // refuses them, and .5 too, which must be written 0.5.
  if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])))) return false;
  char *end = nullptr;
  const double t = std::strtod(word.c_str(), &end);
  if (*end != '\0' || !std::isfinite(t) || t < 0 || t > 1e9) return false;
  // For 12.5 this is the start of tick 12 plus half a tick, rounded to the nanosecond.
  const double whole = std::floor(t);
  *at = clock::start_of_tick(static_cast<int64_t>(whole)) +
        static_cast<Nanos>(std::llround((t - whole) * clock::kTickNs));
  return true;
}

}  // namespace

bool key_from_name(const std::string &name, uint8_t *key, uint8_t *aux) {
  // A single character keeps its case: A gives 65, a gives 97. Only longer names are matched in
  // any case.
  if (name.size() == 1 && name[0] > 0x20 && name[0] < 0x7f) {
    *key = static_cast<uint8_t>(name[0]);
    *aux = 0;
    return true;
  }
  const std::string n = lower(name);
  for (const Named &k : kNamedKeys)
    if (n == k.name) {
      *key = k.key;
      *aux = k.aux;
      return true;
    }
  return false;
}

bool parse_script(const std::string &text, const std::string &source,
                  std::vector<ScriptEvent> *events, std::string *error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  std::vector<ScriptEvent> out;
  while (std::getline(in, raw)) {
    ++number;
    // Drops the carriage return of a CRLF line, which an error would otherwise quote.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::string tick, verb;
    words >> tick;
    if (tick.empty() || tick[0] == '#') continue;
    auto refuse = [&](const std::string &why) {
      *error = source + ":" + std::to_string(number) + ": " + why + ": " + raw;
      return false;
    };
    // Starts as a key event, which the key and raw branches rely on.
    ScriptEvent e;
    e.line = number;
    if (!parse_tick(tick, &e.at)) return refuse("a line starts with its tick, such as 12 or 12.5");
    words >> verb;
    std::vector<std::string> rest;
    // Every remaining word is kept, so that a surplus one, even a trailing # remark, is refused by
    // the counts below.
    for (std::string w; words >> w;) rest.push_back(w);
    if (verb == "key") {
      if (rest.size() != 1 || !key_from_name(rest[0], &e.key, &e.aux))
        return refuse("key takes one printable character or a key name such as Esc or F1");
    } else if (verb == "raw") {
      long k = 0, a = 0;
      if (rest.size() != 2 || !parse_int(rest[0], 0, 255, &k) || !parse_int(rest[1], 0, 255, &a))
        return refuse("raw takes two codes from 0 to 255");
      e.key = static_cast<uint8_t>(k);
      e.aux = static_cast<uint8_t>(a);
    } else if (verb == "mouse") {
      long x = 0, y = 0, b = 0;
      if (rest.size() < 2 || rest.size() > 3 || !parse_int(rest[0], -32768, 32767, &x) ||
          !parse_int(rest[1], -32768, 32767, &y) ||
          (rest.size() == 3 && !parse_int(rest[2], 0, 7, &b)))
        return refuse("mouse takes X Y and, if any, a button mask from 0 to 7");
      e.kind = ScriptEvent::Kind::mouse;
      e.x = static_cast<int>(x);
      e.y = static_cast<int>(y);
      e.buttons = static_cast<int>(b);
    } else if (verb == "shot") {
      if (rest.size() != 1) return refuse("shot takes one file name, without blanks");
      e.kind = ScriptEvent::Kind::shot;
      e.file = rest[0];
    } else {
      return refuse("the event is key, raw, mouse or shot");
    }
    out.push_back(e);
  }
  // The back-end walks the list front to back and stops at the first event still to come, so an
  // unsorted one would hold up earlier ones behind it.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent &a, const ScriptEvent &b) { return a.at < b.at; });
  *events = std::move(out);
  return true;
}

}  // namespace kit
