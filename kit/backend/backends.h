// The back-ends a build has, in one table: KIT_VIDEO names one of them, and
// a run without it takes the default. CMake makes the table from the
// back-ends it compiles (kit_backend() in kit/CMakeLists.txt, into
// backends_table.cpp.in); this layer names none of them.
#ifndef KIT_BACKEND_BACKENDS_H
#define KIT_BACKEND_BACKENDS_H

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "base/outputs.h"

namespace kit {

// The run's file checks, as a back-end's factory meets them.
class RunOutputs {
 public:
  virtual ~RunOutputs() = default;
  // Given the files the back-end will write (its shots), checks them with
  // the run's other files and the frames folder's before anything is
  // opened, so that a refused run leaves every file as it was; then opens
  // the run's recordings. False with *error. A factory calls it once,
  // before it opens or loads anything, and opens its own files after it
  // (the frame index); the kit opens the trace last, once the factory has
  // returned, and calls this itself, with no files of the back-end's, for
  // a factory that did not.
  virtual bool start(const std::vector<outputs::Named> &own, std::string *error) = 0;
};

// What a back-end's factory is given to set up with, beside the Host.
struct BackendSetup {
  // The input script's text and its name in messages, for a back-end that
  // plays it itself (BackendEntry::plays_input); source is empty when the
  // run has no input at all.
  std::string_view script;
  std::string source;
  // KIT_FRAMES's folder, for a back-end that writes frames
  // (BackendEntry::writes_frames); empty otherwise.
  std::string frames;
  // The run's file checks.
  RunOutputs *outputs = nullptr;
};

struct BackendEntry {
  const char *name;  // the KIT_VIDEO value that chooses it
  // Makes it on the Host, or says why not (*error) and answers nullptr.
  std::unique_ptr<Backend> (*make)(Host &host, const BackendSetup &setup, std::string *error);
  // Input reaches the program only while a graphics mode is shown: it comes
  // through a window, which a text mode closes.
  bool input_only_in_graphics;
  // It plays the input script itself, on a clock of its own that moves by
  // the script's rules: the kit's clock is its clock, and the kit plays no
  // script in front of it (src/session.h).
  bool plays_input;
  // It writes every frame into KIT_FRAMES's folder.
  bool writes_frames;
  // Where a recorded input script says it was recorded: "the window
  // back-end", "a web page".
  const char *place;
  // A run without KIT_VIDEO takes it.
  bool is_default;
};

// The build's back-ends, in the order KIT_VIDEO's message names them.
std::span<const BackendEntry> backend_entries();

// The entry of that name, or nullptr.
inline const BackendEntry *find_backend(std::string_view name) {
  for (const BackendEntry &entry : backend_entries())
    if (name == entry.name) return &entry;
  return nullptr;
}

// The entry a run without KIT_VIDEO takes: the one marked so, or the first.
inline const BackendEntry &default_backend() {
  for (const BackendEntry &entry : backend_entries())
    if (entry.is_default) return entry;
  return backend_entries().front();
}

}  // namespace kit

#endif
