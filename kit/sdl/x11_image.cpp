#include "sdl/x11_image.h"

#include <SDL_endian.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <string>
#include <type_traits>

#include "platform/platform.h"
#include "sdl/x11_link.h"

namespace kit::sdl {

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
    static void *const xext = [] {
      std::string why;
      return platform::load_library("libXext.so.6", &why);
    }();
    if (!xext) return false;
    auto from = [](void *lib, const char *name, auto &f) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(lib ? platform::symbol(lib, name)
                                                                     : nullptr);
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
    image_ = f_.create(display_, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &info_,
                       static_cast<unsigned>(w), static_cast<unsigned>(h));
    const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (!image_ || image_->bits_per_pixel != 32 ||
        image_->byte_order != (little ? LSBFirst : MSBFirst)) {
      release();
      return false;
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(h);
    void *at = nullptr;
    info_.shmid = platform::create_shared(bytes, &at);
    if (info_.shmid < 0) {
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
    platform::remove_shared(info_.shmid);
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
    if (info_.shmaddr) platform::detach_shared(info_.shmaddr);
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

std::unique_ptr<ImageSender> x11_shared_image(Display *display, ::Window window) {
  const Shm *f = shm_functions();
  if (!f || !display || !window) return nullptr;
  return std::make_unique<SharedImage>(*f, display, window);
}

}  // namespace kit::sdl
