// SDL's video subsystem for the window: started with the drivers that put a
// window on a screen, without an input method, its signal handlers left to
// the kit; and the choice between the window's framebuffer and SDL's
// renderer.
#ifndef KIT_SDL_VIDEO_H
#define KIT_SDL_VIDEO_H

#include "sdl/x11_link.h"

namespace kit::sdl {

// Starts SDL's video subsystem; on X11, with `x11` catching a broken
// connection from the moment SDL opens it. False with SDL's error saying
// why (and SDL quit again) when it cannot start.
bool start_video(X11Link &x11);

// Whether frames go to the window's own framebuffer rather than through
// SDL's renderer (for the window about to be opened on the video started).
bool want_surface();

}  // namespace kit::sdl

#endif
