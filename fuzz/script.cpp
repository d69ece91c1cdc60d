// Fuzz target: the input script's parser on any bytes. Besides the
// sanitizers' faults it checks what the back-end relies on: events in time
// order, in range, with file names inside the names kept; and messages that
// are short and printable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/script.h"
#include "core/clock.h"

namespace {

[[noreturn]] void broken(const char *what, const std::string &detail) {
  std::fprintf(stderr, "fuzz_script: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  kit::Script script;
  std::string error;
  if (!kit::parse_script(text, "fuzz", &script, &error)) {
    if (error.rfind("fuzz:", 0) != 0) broken("a message without its source", error);
    if (error.size() > 600) broken("a long message", error.substr(0, 600));
    for (const char c : error)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
        broken("a message with a control byte", error);
    return 0;
  }
  const kit::Nanos end = kit::clock::start_of_tick(kit::kMaxTick);
  for (size_t i = 0; i < script.events.size(); ++i) {
    const kit::ScriptEvent &e = script.events[i];
    if (e.at < 0 || e.at >= end) broken("an event outside the day", std::to_string(e.at));
    if (i && (e.at < script.events[i - 1].at ||
              (e.at == script.events[i - 1].at && e.line <= script.events[i - 1].line)))
      broken("events out of order", std::to_string(e.line));
    if (e.kind == kit::ScriptEvent::Kind::shot) {
      if (e.name >= script.names.size()) broken("a name outside the names", std::to_string(e.name));
      if (std::string_view(script.file(e)).empty()) broken("an empty file name", "");
    }
    if (e.kind == kit::ScriptEvent::Kind::mouse && e.buttons > 7)
      broken("a button mask beyond 7", std::to_string(e.buttons));
  }
  return 0;
}
