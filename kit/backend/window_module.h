// The window back-end is a module of its own, loaded at run time: kit/sdl/
// builds it, the kit looks it up (src/window_module.cpp). This is what the
// two agree on beside the Backend and Host classes: the one entry point.
#ifndef KIT_BACKEND_WINDOW_MODULE_H
#define KIT_BACKEND_WINDOW_MODULE_H

#include "backend/backend.h"

namespace kit {

// The module's entry point, by this name, takes the host and
// kWindowModuleAbi and answers nullptr when the number is not its own: a
// module built against another shape of Host or Backend is refused instead
// of called.
inline constexpr char kWindowModuleEntry[] = "pelkit_window_backend";
using WindowModuleEntry = Backend *(*)(Host *host, int abi);

// Grows with every change to Host or Backend.
inline constexpr int kWindowModuleAbi = 6;

}  // namespace kit

#endif
