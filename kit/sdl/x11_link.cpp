// The window's link to Xlib (x11_link.h), every function of Xlib's looked up
// with dlsym.
#include "sdl/x11_link.h"

#include <SDL_endian.h>
#include <SDL_events.h>
#include <X11/Xproto.h>  // xEvent, for the converter of pointer floods
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdlib>
#include <type_traits>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "backend/backend.h"
#include "src/status.h"

namespace kit::sdl {
namespace {

// The link whose connection Xlib's handlers report on: the window's one.
X11Link *g_link = nullptr;

void *loaded_library(const char *name) {
  return dlopen(name, RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace

void *display_symbol(const char *library, const char *name) {
  if (void *lib = loaded_library(library))
    if (void *f = dlsym(lib, name)) return f;
  return dlsym(RTLD_DEFAULT, name);
}

X11Link::X11Link(Lost lost) : lost_(std::move(lost)) { g_link = this; }

X11Link::~X11Link() {
  if (g_link == this) g_link = nullptr;
}

// --- a broken connection ----------------------------------------------------------

void X11Link::catch_broken_connection() {
  const char *name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  display_name_ = name;
  static void *const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  using Handler = int (*)(Display *);
  using SetHandler = Handler (*)(Handler);
  void *set = dlsym(xlib ? xlib : RTLD_DEFAULT, "XSetIOErrorHandler");
  if (set) reinterpret_cast<SetHandler>(set)(&X11Link::on_io_error);
}

// Xlib's own handler would print its text and exit(1); the window's says so
// once and ends with the kit's status.
int X11Link::on_io_error(Display *) {
  if (g_link) g_link->lost_("the connection to the X server " + g_link->display_name_ + " broke");
  _exit(kExitDisplayLost);
}

// --- the window ---------------------------------------------------------------------

void X11Link::attach(Display *display, ::Window window) {
  x_display_ = display;
  x_window_ = window;
  xlib_.put_back =
      reinterpret_cast<int (*)(Display *, XEvent *)>(display_symbol("libX11.so.6", "XPutBackEvent"));
  xlib_.events_queued = reinterpret_cast<int (*)(Display *, int)>(
      display_symbol("libX11.so.6", "XEventsQueued"));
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
  return type == MotionNotify || type == EnterNotify || type == LeaveNotify ||
         type == KeymapNotify;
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

// --- the shared-memory image ------------------------------------------------------
// SDL's own framebuffer on X11 is a shared-memory image too, but SDL waits
// for the server's answer after every update (XSync), a round trip and a
// wake-up for each frame. This one is sent with XShmPutImage and a flush,
// nothing asked back. The server may copy a rectangle from the segment a
// little after the next frame began to be written into it: then it shows
// some of that frame's rows early, never stale ones, as every row written
// goes out in a rectangle of its own after it, and the server takes a
// client's requests in order.

namespace {

struct Shm {  // MIT-SHM's functions, from SDL's libXext, and Xlib's few more
  Bool (*query)(Display *) = nullptr;
  XImage *(*create)(Display *, Visual *, unsigned, int, char *, XShmSegmentInfo *, unsigned,
                    unsigned) = nullptr;
  Bool (*attach)(Display *, XShmSegmentInfo *) = nullptr;
  Bool (*detach)(Display *, XShmSegmentInfo *) = nullptr;
  Bool (*put)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned, unsigned,
              Bool) = nullptr;
  Status (*attributes)(Display *, ::Window, XWindowAttributes *) = nullptr;
  GC (*create_gc)(Display *, Drawable, unsigned long, XGCValues *) = nullptr;
  int (*free_gc)(Display *, GC) = nullptr;
  int (*sync)(Display *, Bool) = nullptr;
  int (*flush)(Display *) = nullptr;
  XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
  Bool (*query_extension)(Display *, const char *, int *, int *, int *) = nullptr;

  bool load() {
    static void *const xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xext) return false;
    auto from = [](void *lib, const char *name, auto &f) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(lib ? dlsym(lib, name) : nullptr);
      return f != nullptr;
    };
    auto x11 = [](const char *name, auto &f) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(
          display_symbol("libX11.so.6", name));
      return f != nullptr;
    };
    return from(xext, "XShmQueryExtension", query) && from(xext, "XShmCreateImage", create) &&
           from(xext, "XShmAttach", attach) && from(xext, "XShmDetach", detach) &&
           from(xext, "XShmPutImage", put) && x11("XGetWindowAttributes", attributes) &&
           x11("XCreateGC", create_gc) && x11("XFreeGC", free_gc) && x11("XSync", sync) &&
           x11("XFlush", flush) && x11("XSetErrorHandler", set_error_handler) &&
           x11("XQueryExtension", query_extension);
  }
};

const Shm *shm_functions() {
  static const Shm shm = [] {
    Shm s;
    if (!s.load()) s.query = nullptr;
    return s;
  }();
  return shm.query ? &shm : nullptr;
}

// Set while an attach is checked: MIT-SHM's request code, and whether the
// server refused it (it cannot reach the segment, on another machine).
int g_shm_opcode = 0;
bool g_shm_refused = false;
XErrorHandler g_previous_handler = nullptr;

int on_attach_error(Display *display, XErrorEvent *e) {
  if (e->request_code == g_shm_opcode) {
    g_shm_refused = true;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, e) : 0;
}

class SharedImage final : public ImageSender {
 public:
  SharedImage(const Shm &f, Display *display, ::Window window)
      : f_(f), display_(display), window_(window) {}
  ~SharedImage() override { release(); }

  SDL_Surface *canvas(int w, int h) override {
    if (surface_ && surface_->w == w && surface_->h == h) return surface_;
    release();
    return make(w, h) ? surface_ : nullptr;
  }

  void send(const SDL_Rect *rects, int count) override {
    if (!image_) return;
    for (int i = 0; i < count; ++i) {
      const SDL_Rect &r = rects[i];
      f_.put(display_, window_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
             static_cast<unsigned>(r.h), False);
    }
    f_.flush(display_);
  }

 private:
  bool make(int w, int h) {
    XWindowAttributes a{};
    if (w < 1 || h < 1 || !f_.attributes(display_, window_, &a) || !a.visual) return false;
    // 32-bit pixels of 8-bit red, green and blue, in this machine's byte
    // order: the presenter's pixels as they are.
    const Visual &v = *a.visual;
    if (a.depth != 24 || v.red_mask != 0xFF0000 || v.green_mask != 0xFF00 || v.blue_mask != 0xFF)
      return false;
    int event = 0, error = 0;
    if (!f_.query(display_) ||
        !f_.query_extension(display_, "MIT-SHM", &g_shm_opcode, &event, &error))
      return false;
    image_ = f_.create(display_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr,
                       &info_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (!image_ || image_->bits_per_pixel != 32 || image_->byte_order != (little ? LSBFirst : MSBFirst)) {
      release();
      return false;
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(h);
    info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info_.shmid < 0) {
      release();
      return false;
    }
    void *at = shmat(info_.shmid, nullptr, 0);
    if (at == reinterpret_cast<void *>(-1)) {
      shmctl(info_.shmid, IPC_RMID, nullptr);
      info_.shmid = -1;
      release();
      return false;
    }
    info_.shmaddr = image_->data = static_cast<char *>(at);
    info_.readOnly = False;
    // The server's refusal comes as an error, after a round trip.
    g_shm_refused = false;
    g_previous_handler = f_.set_error_handler(&on_attach_error);
    const bool sent = f_.attach(display_, &info_);
    f_.sync(display_, False);
    f_.set_error_handler(g_previous_handler);
    g_previous_handler = nullptr;
    // Gone once both sides let go of it, whatever happens to the process.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    attached_ = sent && !g_shm_refused;
    if (!attached_) {
      release();
      return false;
    }
    gc_ = f_.create_gc(display_, window_, 0, nullptr);
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image_->data, w, h, 32, image_->bytes_per_line,
                                                  SDL_PIXELFORMAT_RGB888);
    if (!gc_ || !surface_) {
      release();
      return false;
    }
    return true;
  }

  void release() {
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (gc_) f_.free_gc(display_, gc_);
    gc_ = nullptr;
    if (attached_) {
      // The server lets go of the segment before this process does.
      f_.detach(display_, &info_);
      f_.sync(display_, False);
      attached_ = false;
    }
    if (image_) {
      // Neither the segment nor its record is the image's to free.
      image_->data = nullptr;
      image_->obdata = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
    if (info_.shmaddr) shmdt(info_.shmaddr);
    info_.shmaddr = nullptr;
    info_.shmid = -1;
  }

  const Shm &f_;
  Display *display_;
  ::Window window_;
  XImage *image_ = nullptr;
  XShmSegmentInfo info_{0, -1, nullptr, False};
  bool attached_ = false;
  GC gc_ = nullptr;
  SDL_Surface *surface_ = nullptr;
};

}  // namespace

std::unique_ptr<ImageSender> X11Link::shared_image() const {
  const Shm *f = shm_functions();
  if (!f || !x_display_ || !x_window_) return nullptr;
  return std::make_unique<SharedImage>(*f, x_display_, x_window_);
}

}  // namespace kit::sdl
