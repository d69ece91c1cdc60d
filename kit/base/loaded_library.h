// libpng and giflib are loaded when a run first writes a PNG file (a shot,
// a frame, a screenshot) or starts a recording, not when it starts: a run
// that writes neither maps neither library, nor zlib, and starts as fast as
// the process can. The kit is built against their headers, so the calls
// keep the libraries' own types; the build names each library by the
// SONAME it linked against (kit/CMakeLists.txt).
#ifndef KIT_BASE_LOADED_LIBRARY_H
#define KIT_BASE_LOADED_LIBRARY_H

#include <string>

#include "platform/platform.h"
#include "printable.h"

namespace kit {

// One library's functions, looked up once, at the first call of load().
// `Calls` is a struct of function pointers and `look_up` fills it from the
// library, saying whether every one was there.
template <class Calls>
class LoadedLibrary {
 public:
  using LookUp = bool (*)(void *library, Calls *calls);
  LoadedLibrary(const char *soname, LookUp look_up) : soname_(soname), look_up_(look_up) {}

  // The calls; nullptr with *why set when the library cannot be loaded.
  const Calls *load(std::string *why) {
    if (!tried_) {
      tried_ = true;
      // Never closed: what it wrote is its until the run ends.
      std::string e;
      void *library = platform::load_library(soname_, &e);
      if (!library) {
        why_ = std::string(soname_) + " cannot be loaded: " + printable(e, 400);
      } else if (!look_up_(library, &calls_)) {
        why_ = std::string(soname_) + " lacks a function the kit calls";
      } else {
        loaded_ = true;
      }
    }
    if (!loaded_) *why = why_;
    return loaded_ ? &calls_ : nullptr;
  }

 private:
  const char *soname_;
  LookUp look_up_;
  Calls calls_{};
  bool tried_ = false, loaded_ = false;
  std::string why_;
};

// Looks up `name` into f; false when the library has no such function.
template <class F>
bool look_up(void *library, const char *name, F *f) {
  *f = reinterpret_cast<F>(platform::symbol(library, name));
  return *f != nullptr;
}

// For a list of a library's functions written as X(name) X(name) ...: a
// field of the Calls struct for each, typed as the library's header declares
// it, and the look-up of each into `calls` from `library` (a look_up
// function's parameters), all of them or false.
#define KIT_LIBRARY_FIELD(name) decltype(&::name) name;
#define KIT_LIBRARY_LOOK_UP(name) ::kit::look_up(library, #name, &calls->name) &&

}  // namespace kit

#endif
