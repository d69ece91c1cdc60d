// A build without the window back-end.
#include "backend.h"

namespace kit {
std::unique_ptr<Backend> make_sdl_backend(Host &) { return nullptr; }
}  // namespace kit
