// The window's link to Xlib on X11: the handler of a broken connection, the
// filter of pointer floods, the window's size as the server has it, what
// the connection has queued, and the shared-memory image frames are sent in.
// Xlib is SDL's, loaded by SDL itself; the module links no X library of its
// own and looks Xlib's functions up with dlsym where SDL loaded them. On
// another display the link is never attached and does nothing of its own.
#ifndef KIT_SDL_X11_LINK_H
#define KIT_SDL_X11_LINK_H

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

#include "sdl/presenters.h"

struct _xEvent;  // <X11/Xproto.h>: an event as it comes over the wire

namespace kit::sdl {

// A function of a display library, from the copy SDL loaded where there is
// one, otherwise from anywhere in the process (null when there is none).
void *display_symbol(const char *library, const char *name);

class X11Link {
 public:
  // Told that the connection to the X server broke (why, for a message);
  // it does not return. Should it, or should the connection break once the
  // window is gone, the host is told (Host::display_lost).
  using Lost = std::function<void(const std::string &why)>;

  X11Link(Host &host, Lost lost);
  ~X11Link();
  X11Link(const X11Link &) = delete;
  X11Link &operator=(const X11Link &) = delete;

  // A connection to the X server (DISPLAY) that breaks is the window's to
  // report, from the moment SDL opens it: Xlib is loaded here first (SDL
  // then gets the same copy) and its I/O error handler set, before SDL
  // starts and again after, in case SDL set its own meanwhile.
  void catch_broken_connection();

  // The window SDL opened on this connection, and the end of it.
  void attach(Display *display, ::Window window);
  void detach();

  // The window's size as the X server has it. SDL's own record can differ:
  // asked for full screen where no window manager acts on the request, SDL
  // takes the window to be as large as the screen while it stays as it was,
  // and a picture laid out for SDL's size would be cut off, with the
  // pointer mapped through the wrong layout. One round trip, on a resize.
  // False when not known (not attached, or the server would not say).
  bool shown_size(int *w, int *h) const;

  // SDL_PumpEvents, with what a pointer flood left of itself handed to SDL
  // after it. True when more of the flood came meanwhile, for a pump at once.
  bool pump();

  bool attached() const { return x_display_ != nullptr; }
  // Whether Xlib holds events it already read from the connection (a
  // round trip reads what came before its reply): a wait on the
  // connection's descriptor would not see them.
  bool queued() const;

  // A frame buffer in memory shared with the X server (MIT-SHM), for the
  // window attached; null when the server cannot share memory with this
  // process (a remote display) or the window's visual is not 32-bit xRGB.
  std::unique_ptr<ImageSender> shared_image() const;

 private:
  using WireToEvent = Bool (*)(Display *, XEvent *, _xEvent *);
  static int on_io_error(Display *);
  static Bool on_wire_event(Display *display, XEvent *event, _xEvent *wire);
  bool keep(const XEvent &e);
  void watch_pointer_floods();

  Lost lost_;
  Display *x_display_ = nullptr;  // SDL's connection and our window
  ::Window x_window_ = 0;
  struct {  // the Xlib functions the kit calls itself, from SDL's Xlib
    int (*put_back)(Display *, XEvent *) = nullptr;
    int (*events_queued)(Display *, int) = nullptr;
  } xlib_;
  struct Flood {                          // see keep()
    const Display *display = nullptr;     // the connection the converter is set on
    WireToEvent convert[LASTEvent] = {};  // Xlib's own converters
    int seen = 0;                         // the window's pointer events this pump
    bool dropped = false, flooding = false;
    bool has_crossing = false, has_motion = false, has_keymap = false;
    XEvent crossing{}, motion{}, keymap{};
  } flood_;
};

}  // namespace kit::sdl

#endif
