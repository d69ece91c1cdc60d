// The window's link to Xlib (x11_link.h), every function of Xlib's looked up
// where SDL loaded it.
#include "sdl/x11_link.h"

#include <SDL_events.h>
#include <X11/Xproto.h>  // xEvent, for the converter of pointer floods
#include <X11/Xutil.h>

#include <cstdlib>

#include "backend/backend.h"
#include "platform/platform.h"
#include "sdl/x11_image.h"

namespace kit::sdl {
namespace {

// The link whose connection Xlib's handlers report on: the window's one.
X11Link *g_link = nullptr;
// The kit, which outlives every window, and the display the link was made
// for: what a broken connection is told to, and named by.
Host *g_host = nullptr;
std::string g_display_name;

}  // namespace

void *display_symbol(const char *library, const char *name) {
  if (void *lib = platform::loaded_library(library))
    if (void *f = platform::symbol(lib, name)) return f;
  return platform::symbol(nullptr, name);
}

X11Link::X11Link(Host &host, Lost lost) : lost_(std::move(lost)) {
  g_link = this;
  g_host = &host;
}

X11Link::~X11Link() {
  if (g_link == this) g_link = nullptr;
}

// --- a broken connection ----------------------------------------------------------

void X11Link::catch_broken_connection() {
  const char *name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  g_display_name = name;
  static void *const xlib = [] {
    std::string why;
    return platform::load_library("libX11.so.6", &why);
  }();
  using Handler = int (*)(Display *);
  using SetHandler = Handler (*)(Handler);
  void *set = platform::symbol(xlib, "XSetIOErrorHandler");
  if (set) reinterpret_cast<SetHandler>(set)(&X11Link::on_io_error);
}

// Xlib's own handler would print its text and exit(1), and Xlib ends the
// process when a handler returns; this one has the kit end the run, with
// its status and one message, and neither returns.
int X11Link::on_io_error(Display *) {
  const std::string why = "the connection to the X server " + g_display_name + " broke";
  if (g_link) g_link->lost_(why);
  g_host->display_lost(why);
  std::abort();  // not reached: the Host ends the run
}

// --- the window ---------------------------------------------------------------------

void X11Link::attach(Display *display, ::Window window) {
  x_display_ = display;
  x_window_ = window;
  xlib_.put_back = reinterpret_cast<int (*)(Display *, XEvent *)>(
      display_symbol("libX11.so.6", "XPutBackEvent"));
  xlib_.events_queued =
      reinterpret_cast<int (*)(Display *, int)>(display_symbol("libX11.so.6", "XEventsQueued"));
  watch_pointer_floods();
}

bool X11Link::queued() const {
  // Without the function, every look finds something: SDL is asked.
  return x_display_ && (!xlib_.events_queued || xlib_.events_queued(x_display_, QueuedAlready) > 0);
}

void X11Link::detach() {
  flood_.display = nullptr;
  x_display_ = nullptr;
  x_window_ = 0;
}

bool X11Link::shown_size(int *w, int *h) const {
  if (!x_display_ || !x_window_) return false;
  using Get = int (*)(Display *, ::Window, XWindowAttributes *);
  static const auto get =
      reinterpret_cast<Get>(display_symbol("libX11.so.6", "XGetWindowAttributes"));
  XWindowAttributes a{};
  if (!get || !get(x_display_, x_window_, &a) || a.width < 1 || a.height < 1) return false;
  *w = a.width;
  *h = a.height;
  return true;
}

// --- floods of pointer events ----------------------------------------------------
// SDL handles every pointer crossing with a round trip or two to the X
// server (the cursor set again, the keyboard's state asked for after the
// KeymapNotify that follows each entry), and goes on reading for as long
// as the server has more. A storm of motions that leave and enter the
// window faster than that would keep SDL reading for ever and the program
// far behind, showing where the pointer was long ago. So, as Xlib turns
// each event from the wire into an event, the window's pointer events
// beyond the first kFloodPass of a pump are dropped, keeping only the last
// crossing, the last motion after it and the last keymap; once SDL has
// read everything, those few go back at the head of the queue for SDL to
// take: the last position always wins.

namespace {

constexpr int kFloodPass = 16;

bool is_pointer_event(int type) {
  return type == MotionNotify || type == EnterNotify || type == LeaveNotify || type == KeymapNotify;
}

}  // namespace

Bool X11Link::on_wire_event(Display *display, XEvent *event, _xEvent *wire) {
  X11Link *self = g_link;
  const int type = wire->u.u.type & 0x7f;
  WireToEvent convert = self ? self->flood_.convert[type] : nullptr;
  if (!convert) return False;
  if (!convert(display, event, wire)) return False;
  return self->keep(*event) ? True : False;
}

// Whether an event converted from the wire goes into Xlib's queue.
bool X11Link::keep(const XEvent &e) {
  // (A keymap event names no window: it follows an entry into any.)
  if (!is_pointer_event(e.type) || (e.type != KeymapNotify && e.xany.window != x_window_))
    return true;
  if (++flood_.seen <= kFloodPass) return true;
  if (e.type == MotionNotify) {
    flood_.motion = e;
    flood_.has_motion = true;
  } else if (e.type == KeymapNotify) {
    flood_.keymap = e;
    flood_.has_keymap = true;
  } else {
    flood_.crossing = e;
    flood_.has_crossing = true;
    flood_.has_motion = false;  // a motion before it is older news
  }
  flood_.dropped = true;
  return false;
}

// Puts the converter in front of Xlib's for the pointer events of this
// connection.
void X11Link::watch_pointer_floods() {
  using SetWireToEvent = WireToEvent (*)(Display *, int, WireToEvent);
  static const auto set =
      reinterpret_cast<SetWireToEvent>(display_symbol("libX11.so.6", "XESetWireToEvent"));
  if (!set || !xlib_.put_back || flood_.display == x_display_) return;
  Flood fresh;
  fresh.display = x_display_;
  for (int type : {MotionNotify, EnterNotify, LeaveNotify, KeymapNotify}) {
    const WireToEvent old = set(x_display_, type, &X11Link::on_wire_event);
    // Set before on the same connection (a window opened again): Xlib's
    // converter is the one kept then.
    fresh.convert[type] = old == &X11Link::on_wire_event ? flood_.convert[type] : old;
  }
  flood_ = fresh;
}

bool X11Link::pump() {
  // A flood that the last pump met is taken to go on: nothing more of it
  // reaches SDL until a pump finds it over.
  flood_.seen = flood_.flooding ? kFloodPass : 0;
  SDL_PumpEvents();
  flood_.flooding = flood_.dropped;
  // One round: what a storm still going on brings meanwhile is taken up at
  // the next pump, a moment later.
  if (flood_.dropped && x_display_) {
    XEvent last[3];
    int n = 0;
    if (flood_.has_crossing) last[n++] = flood_.crossing;
    if (flood_.has_keymap) last[n++] = flood_.keymap;
    if (flood_.has_motion) last[n++] = flood_.motion;
    // What comes from the wire meanwhile is still the flood: dropped and
    // kept for the next round.
    flood_.dropped = flood_.has_crossing = flood_.has_keymap = flood_.has_motion = false;
    for (int i = n - 1; i >= 0; --i) xlib_.put_back(x_display_, &last[i]);
    SDL_PumpEvents();
  }
  return flood_.dropped;
}

std::unique_ptr<ImageSender> X11Link::shared_image() const {
  return x11_shared_image(x_display_, x_window_);
}

}  // namespace kit::sdl
