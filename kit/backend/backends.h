// The screen back-ends a build has, in one table: KIT_VIDEO names one of
// them, and the headless back-end, set up on an input script, is beside
// them in every build. CMake makes the table from the back-ends it compiles
// (kit_backend() in kit/CMakeLists.txt, into backends_table.cpp.in); this
// layer names none of them.
#ifndef KIT_BACKEND_BACKENDS_H
#define KIT_BACKEND_BACKENDS_H

#include <memory>
#include <span>
#include <string_view>

#include "backend/backend.h"

namespace kit {

struct BackendEntry {
  const char *name;  // the KIT_VIDEO value that chooses it
  std::unique_ptr<Backend> (*make)(Host &host);
  // Input reaches the program only while a graphics mode is shown: it comes
  // through a window, which a text mode closes.
  bool input_only_in_graphics;
};

// The build's screen back-ends, the one a run takes by default first.
std::span<const BackendEntry> backend_entries();

// The entry of that name, or nullptr.
inline const BackendEntry *find_backend(std::string_view name) {
  for (const BackendEntry &entry : backend_entries())
    if (name == entry.name) return &entry;
  return nullptr;
}

}  // namespace kit

#endif
