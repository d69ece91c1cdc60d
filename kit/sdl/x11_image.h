// The shared-memory image the window sends its frames in on X11 (MIT-SHM),
// its functions looked up where SDL loaded libXext and Xlib.
#ifndef KIT_SDL_X11_IMAGE_H
#define KIT_SDL_X11_IMAGE_H

#include <X11/Xlib.h>

#include <memory>

#include "sdl/presenters.h"

namespace kit::sdl {

// A frame buffer in memory shared with the X server for this window of the
// connection; null when the server cannot share memory with this process
// (a remote display) or MIT-SHM cannot be found.
std::unique_ptr<ImageSender> x11_shared_image(Display *display, ::Window window);

}  // namespace kit::sdl

#endif
