// SDL's video subsystem for the window (video.h).
#include "sdl/video.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace kit::sdl {
namespace {

// While SDL's video starts: no input method. The kit maps keys by their
// position (keymap.h) and takes no text, yet SDL's X11 driver opens one,
// and Xlib's local method, the default, reads the locale's whole Compose
// table (for UTF-8 locales thousands of lines, a third of the time to the
// first frame). An X locale modifier that names a method no server offers
// has XOpenIM give up at once, and SDL goes on without one. The variable is
// set back when SDL has started, so the program's own children see the
// environment as it was.
class NoInputMethod {
 public:
  NoInputMethod() {
    if (const char *was = std::getenv(kName)) before_ = was;
    setenv(kName, "@im=keys-by-position", 1);
  }
  ~NoInputMethod() {
    if (before_) setenv(kName, before_->c_str(), 1);
    else unsetenv(kName);
  }
  NoInputMethod(const NoInputMethod &) = delete;
  NoInputMethod &operator=(const NoInputMethod &) = delete;

 private:
  static constexpr const char *kName = "XMODIFIERS";
  std::optional<std::string> before_;
};

// The video drivers SDL may try, in its own order: unless the user named
// some in SDL_VIDEODRIVER (set and not empty), those that put a window on
// a screen. SDL would otherwise fall back on a driver that draws nowhere,
// and a program would run with no one able to see it. Wayland is tried only when a compositor
// is named, since its library complains on stderr when none is.
std::string visible_drivers() {
  if (const char *chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return chosen;
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && (!wayland || !*wayland)) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

}  // namespace

bool start_video(X11Link &x11) {
  // Before SDL_Init: the termination signals are the kit's (signals.h);
  // presenting never waits for the display's refresh; the compositor
  // stays on.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const std::string drivers = visible_drivers();
  if (drivers.empty()) {
    SDL_SetError("this SDL has no video driver that opens a window");
    return false;
  }
  // Overriding: SDL reads SDL_VIDEODRIVER before any hint, and an empty
  // one would otherwise let it fall back on a driver that draws nowhere.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (drivers.find("x11") != std::string::npos) x11.catch_broken_connection();
  int started = 0;
  {
    const NoInputMethod keys_by_position;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    std::string reason = SDL_GetError();
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
      reason += ": neither DISPLAY nor WAYLAND_DISPLAY is set";
    SDL_Quit();
    SDL_SetError("%s", reason.c_str());
    return false;
  }
  if (const char *driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
    x11.catch_broken_connection();
  return true;
}

// Whether frames go to the window's own framebuffer rather than through
// SDL's renderer: on X11, where SDL has no HiDPI scaling to get wrong and
// the server takes shared-memory images directly, unless the user asks SDL
// for an accelerated framebuffer. The image is the window's own where the
// server can share memory with the process (x11_image.h), sent with no
// round trip; SDL's framebuffer, which waits for the server after each
// update, where it cannot. (Rows sent in XPutImage requests instead cost
// as much in the copy through the socket, and more when the pointer moves.)
bool want_surface() {
  const char *driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  const char *accel = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
  if (accel && *accel && std::strcmp(accel, "0") != 0 && SDL_strcasecmp(accel, "false") != 0 &&
      SDL_strcasecmp(accel, "software") != 0)
    return false;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

}  // namespace kit::sdl
