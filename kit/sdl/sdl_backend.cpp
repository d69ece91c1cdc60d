// The window back-end: shows the visual page in an SDL2 window, turns the
// host's keys and mouse into BIOS keystrokes and mouse driver state, and
// sleeps on the host's monotonic clock.
//
// Everything SDL stays in this directory; the kit sees only the Backend
// interface.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backend.h"
#include "keymap.h"
#include "layout.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Nanos kMillisecond = 1'000'000;
constexpr Nanos kSecond = 1'000'000'000;

// The PC keyboard's typematic defaults, which it takes at power-on (command
// byte 2Bh): the first repeat 500 ms after the press, then 10.9 repeats a
// second, a period of (8 + 3) * 2^1 * 4.17 ms = 91.7 ms.
constexpr Nanos kRepeatDelay = 500 * kMillisecond;
constexpr Nanos kRepeatPeriod = static_cast<Nanos>(kSecond / 10.9);

// The VGA shows the 320x200 modes at 70 frames a second; presenting more
// often than that would only show frames no CRT ever did, at the cost of
// the time the program's own pauses are made of.
constexpr Nanos kFramePeriod = kSecond / 70;

// How long a wait may go without looking at the termination flag that the
// signal handler raises (a signal does not wake SDL's wait on the display).
constexpr Nanos kSignalCheck = 50 * kMillisecond;

// If the program does not come back into the kit within this long after a
// SIGINT or SIGTERM, the signal ends it as it would have without the window.
constexpr unsigned kSignalGraceSeconds = 1;

// --- termination signals ------------------------------------------------------
// SDL's own handlers are switched off (they would turn Ctrl+C into a close
// event that a program might ignore); ours note the signal so that the event
// loop can take the window down before the process ends with the signal's
// usual status (130 for SIGINT, 143 for SIGTERM).

volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_grace_expired(int) {
  const int sig = g_signal ? static_cast<int>(g_signal) : SIGTERM;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void on_termination(int sig) {
  if (g_signal) {  // a second one: no more waiting for the event loop
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  g_signal = sig;
  std::signal(SIGALRM, on_grace_expired);
  alarm(kSignalGraceSeconds);
}

class SignalGuard {
 public:
  void install() {
    if (installed_) return;
    struct sigaction sa {};
    sa.sa_handler = on_termination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &old_int_);
    sigaction(SIGTERM, &sa, &old_term_);
    installed_ = true;
  }
  void remove() {
    if (!installed_) return;
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    installed_ = false;
  }

 private:
  bool installed_ = false;
  struct sigaction old_int_ {}, old_term_ {};
};

// --- the pointer ----------------------------------------------------------------
// An arrow in the manner of a DOS mouse driver's default one: white with a
// black outline, its hot spot at the tip (the top-left pixel). It is drawn in
// mode pixels over the presented frame only, never into page memory.
constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 16;
constexpr const char *kPointerShape[kPointerHeight] = {
    "B          ",  //
    "BB         ",  //
    "BWB        ",  //
    "BWWB       ",  //
    "BWWWB      ",  //
    "BWWWWB     ",  //
    "BWWWWWB    ",  //
    "BWWWWWWB   ",  //
    "BWWWWWWWB  ",  //
    "BWWWWWWWWB ",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB    ",  //
    "BWB BWWB   ",  //
    "BB   BWWB  ",  //
    "B    BWWB  ",  //
    "      BB   ",  //
};

constexpr uint32_t xrgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(Host &host) : host_(host), origin_(Clock::now()) {}
  ~SdlBackend() override { shutdown(); }

  bool can_show_graphics(std::string *why) override {
    if (!video_known_) {
      video_known_ = true;
      video_works_ = start_video();
      if (!video_works_) {
        why_ = SDL_GetError();
        if (why_.empty()) why_ = "SDL could not start its video";
      }
    }
    if (!video_works_ && why) *why = why_;
    return video_works_;
  }

  bool has_mouse() override { return can_show_graphics(nullptr); }

  void enter_graphics(int width, int height) override {
    if (finished_ || !can_show_graphics(nullptr)) return;
    if (!video_started_ && !start_video()) return;
    mode_w_ = width;
    mode_h_ = height;
    frame_.assign(static_cast<size_t>(width) * height, xrgb(0, 0, 0));
    if (!window_ && !open_window()) return;
    signals_.install();
    relayout();
    last_mouse_.reset();
    present();
  }

  void leave_graphics() override {
    close_window();
    signals_.remove();
    stop_video();
  }

  Nanos now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count();
  }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    input_delivered_ = false;
    for (;;) {
      service();
      if (wake_on_input && input_delivered_) return;
      const Nanos t = now();
      if (t >= deadline) return;
      Nanos until = std::min(deadline, t + kSignalCheck);
      if (held_) until = std::min(until, held_->next_repeat);
      if (window_ && changed()) until = std::min(until, last_present_ + kFramePeriod);
      sleep_until(until);
    }
  }

  void poll() override { service(); }

  void pointer_moved_by_program(int x, int y) override {
    last_mouse_ = layout::Point{x, y};
    if (!window_ || SDL_GetMouseFocus() != window_) return;  // never pull the host pointer in
    const layout::Point d = layout::to_drawable(dest_, mode_w_, mode_h_, x, y);
    SDL_WarpMouseInWindow(window_, static_cast<int>(static_cast<long long>(d.x) * win_w_ / draw_w_),
                          static_cast<int>(static_cast<long long>(d.y) * win_h_ / draw_h_));
  }

  void shutdown() override {
    if (finished_) return;
    finished_ = true;
    close_window();
    signals_.remove();
    stop_video();
    if (sdl_loaded_) SDL_Quit();
    sdl_loaded_ = false;
  }

 private:
  struct HeldKey {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Nanos next_repeat;
  };

  // --- SDL's video subsystem and the window ---------------------------------------

  bool start_video() {
    if (video_started_) return true;
    // Before SDL_Init: SIGINT and SIGTERM are ours (see above); presenting
    // never waits for the display's refresh; the compositor stays on.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      const std::string reason = SDL_GetError();
      SDL_Quit();
      SDL_SetError("%s", reason.c_str());
      return false;
    }
    sdl_loaded_ = true;
    video_started_ = true;
    return true;
  }

  void stop_video() {
    if (!video_started_) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started_ = false;
  }

  bool open_window() {
    const int bw = mode_w_, bh = layout::display_height(mode_w_);
    SDL_Rect usable{0, 0, 0, 0};
    int scale = 2;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
      scale = layout::default_scale(mode_w_, usable.w, usable.h);
    window_ = SDL_CreateWindow(host_.program_name(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, bw * scale, bh * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", host_.program_name(), SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, bw, bh);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      std::fprintf(stderr, "%s: cannot draw in the window: %s\n", host_.program_name(),
                   SDL_GetError());
      close_window();
      return false;
    }
    // Keys arrive as key events only; no input method gets in between.
    SDL_StopTextInput();
    fullscreen_ = false;
    return true;
  }

  void close_window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
      SDL_ShowCursor(SDL_ENABLE);
      SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    texture_rows_ = 0;
    held_.reset();
    buttons_ = 0;
    cursor_hidden_ = false;
  }

  // Works out the picture's rectangle after the window opened or changed size.
  void relayout() {
    SDL_GetWindowSize(window_, &win_w_, &win_h_);
    if (SDL_GetRendererOutputSize(renderer_, &draw_w_, &draw_h_) != 0) {
      draw_w_ = win_w_;
      draw_h_ = win_h_;
    }
    win_w_ = std::max(win_w_, 1);
    win_h_ = std::max(win_h_, 1);
    draw_w_ = std::max(draw_w_, 1);
    draw_h_ = std::max(draw_h_, 1);
    const layout::Fit fit = layout::fit_picture(mode_w_, draw_w_, draw_h_);
    dest_ = fit.dest;
    // The texture holds the rows at the final height, so that SDL only ever
    // widens each pixel by a whole factor; below 1x it shrinks the 1x picture.
    const int rows = layout::display_height(mode_w_) * std::max(fit.scale, 1);
    if (rows != texture_rows_ || !texture_) make_texture(rows);
    dirty_ = true;
  }

  void make_texture(int rows) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 mode_w_, rows);
    texture_rows_ = texture_ ? rows : 0;
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  }

  // --- presenting -------------------------------------------------------------------

  bool changed() const { return dirty_ || host_.picture_version() != presented_version_; }

  void present_if_due() {
    if (!window_ || !changed()) return;
    if (now() - last_present_ < kFramePeriod) return;
    present();
  }

  void present() {
    if (!window_ || !renderer_) return;
    const uint64_t version = host_.picture_version();
    const Picture pic = host_.picture();
    compose(pic);
    if (pic.pointer_shown != cursor_hidden_) {
      SDL_ShowCursor(pic.pointer_shown ? SDL_DISABLE : SDL_ENABLE);
      cursor_hidden_ = pic.pointer_shown;
    }
    if (texture_) {
      void *pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        const size_t row_bytes = static_cast<size_t>(mode_w_) * sizeof(uint32_t);
        for (int row = 0; row < texture_rows_; ++row) {
          const int src = layout::source_row(row, texture_rows_, mode_h_);
          std::memcpy(static_cast<uint8_t *>(pixels) + static_cast<size_t>(row) * pitch,
                      &frame_[static_cast<size_t>(src) * mode_w_], row_bytes);
        }
        SDL_UnlockTexture(texture_);
      }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
      const SDL_Rect dest{dest_.x, dest_.y, dest_.w, dest_.h};
      SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    }
    SDL_RenderPresent(renderer_);
    presented_version_ = version;
    dirty_ = false;
    last_present_ = now();
  }

  // The visual page in RGB at mode resolution, with the pointer over it.
  void compose(const Picture &pic) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      const Rgb c = pic.palette && i < pic.colours ? pic.palette[i] : Rgb{0, 0, 0};
      colours[i] = xrgb(c.r, c.g, c.b);
    }
    const int w = std::min(pic.width, mode_w_), h = std::min(pic.height, mode_h_);
    std::fill(frame_.begin(), frame_.end(), xrgb(0, 0, 0));
    if (pic.pixels) {
      for (int y = 0; y < h; ++y) {
        const uint8_t *src = pic.pixels + static_cast<size_t>(y) * pic.width;
        uint32_t *dst = &frame_[static_cast<size_t>(y) * mode_w_];
        for (int x = 0; x < w; ++x) dst[x] = colours[src[x]];
      }
    }
    if (!pic.pointer_shown) return;
    for (int r = 0; r < kPointerHeight; ++r) {
      const int y = pic.pointer_y + r;
      if (y < 0 || y >= mode_h_) continue;
      for (int c = 0; c < kPointerWidth; ++c) {
        const int x = pic.pointer_x + c;
        const char p = kPointerShape[r][c];
        if (x < 0 || x >= mode_w_ || p == ' ') continue;
        frame_[static_cast<size_t>(y) * mode_w_ + x] =
            p == 'W' ? xrgb(255, 255, 255) : xrgb(0, 0, 0);
      }
    }
  }

  // --- events -------------------------------------------------------------------------

  // Everything that is due now: pending events, key repeats, a termination
  // signal, and a present when the picture changed.
  void service() {
    if (g_signal) end_by_signal();
    if (window_) {
      SDL_Event event;
      while (window_ && SDL_PollEvent(&event)) handle(event);
    }
    repeat_until(now());
    if (g_signal) end_by_signal();
    present_if_due();
  }

  // Sleeps to `until` (or less, when an event comes first) without spinning.
  void sleep_until(Nanos until) {
    const Nanos left = until - now();
    if (left <= 0) return;
    if (window_ && left >= kMillisecond) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(left / kMillisecond))) handle(event);
      return;
    }
    // Less than a millisecond to go (SDL's waits count whole ones), or no
    // window to take events from.
    std::this_thread::sleep_until(origin_ + std::chrono::nanoseconds(until));
  }

  void handle(const SDL_Event &e) {
    switch (e.type) {
      case SDL_QUIT:
        end_by_close();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            end_by_close();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            relayout();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            dirty_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            held_.reset();  // the key's release will go to another window
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        texture_rows_ = 0;
        relayout();
        break;
      case SDL_KEYDOWN:
        // SDL's own repeats are ignored: the typematic below makes them, the
        // same on every host.
        if (!e.key.repeat) key_down(e.key.keysym, event_time(e.key.timestamp));
        break;
      case SDL_KEYUP:
        repeat_until(event_time(e.key.timestamp));
        modifiers_ = e.key.keysym.mod;
        if (held_ && held_->scancode == e.key.keysym.scancode) held_.reset();
        break;
      case SDL_MOUSEMOTION:
        mouse_at(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        mouse_at(e.button.x, e.button.y);
        int bit = 0;
        if (e.button.button == SDL_BUTTON_LEFT) bit = 1;
        if (e.button.button == SDL_BUTTON_RIGHT) bit = 2;
        if (e.button.button == SDL_BUTTON_MIDDLE) bit = 4;
        if (!bit) break;
        const int buttons = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        if (buttons != buttons_) {
          buttons_ = buttons;
          host_.mouse_buttons(buttons_);
          input_delivered_ = true;
        }
        break;
      }
      default:
        break;
    }
  }

  // When an event happened on our clock, from its SDL millisecond timestamp.
  Nanos event_time(uint32_t timestamp) {
    const Nanos t = now();
    if (timestamp == 0) return t;
    const uint32_t age = SDL_GetTicks() - timestamp;  // wraps correctly
    return age > 10'000 ? t : t - static_cast<Nanos>(age) * kMillisecond;
  }

  void key_down(const SDL_Keysym &k, Nanos when) {
    repeat_until(when);
    modifiers_ = k.mod;
    if (is_fullscreen_toggle(k.scancode, k.mod)) {
      held_.reset();
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    // The keyboard repeats the last key pressed, whichever it is; pressing a
    // modifier stops another key's repeat.
    held_ = HeldKey{k.scancode, k.sym, when + kRepeatDelay};
    type(k.scancode, k.sym);
  }

  void type(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (const auto key = bios_keystroke(scancode, keycode, modifiers_)) {
      host_.keystroke(key->key, key->aux);
      input_delivered_ = true;
    }
  }

  // Delivers the held key's repeats that fall due up to `when`, each
  // translated with the modifiers held at the time (as the BIOS does).
  void repeat_until(Nanos when) {
    while (held_ && held_->next_repeat <= when) {
      held_->next_repeat += kRepeatPeriod;
      type(held_->scancode, held_->keycode);
    }
  }

  void mouse_at(int wx, int wy) {
    // Window points to drawable pixels (they differ on a HiDPI display),
    // taking the middle of the point.
    const int dx = static_cast<int>((2LL * wx + 1) * draw_w_ / (2LL * win_w_));
    const int dy = static_cast<int>((2LL * wy + 1) * draw_h_ / (2LL * win_h_));
    const layout::Point p = layout::to_mode(dest_, mode_w_, mode_h_, dx, dy);
    if (last_mouse_ && *last_mouse_ == p) return;
    last_mouse_ = p;
    host_.mouse_moved(p.x, p.y);
    input_delivered_ = true;
  }

  [[noreturn]] void end_by_close() {
    shutdown();
    std::exit(0);
  }

  [[noreturn]] void end_by_signal() {
    const int sig = g_signal;
    shutdown();
    std::fflush(nullptr);
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    _exit(128 + sig);
  }

  Host &host_;
  const Clock::time_point origin_;

  bool video_known_ = false, video_works_ = false;
  std::string why_;
  bool sdl_loaded_ = false, video_started_ = false, finished_ = false;
  SignalGuard signals_;

  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr;
  int texture_rows_ = 0;
  bool fullscreen_ = false;
  int mode_w_ = 320, mode_h_ = 200;
  int win_w_ = 1, win_h_ = 1, draw_w_ = 1, draw_h_ = 1;
  layout::Rect dest_{0, 0, 1, 1};
  std::vector<uint32_t> frame_;

  uint64_t presented_version_ = ~uint64_t{0};
  bool dirty_ = true;
  Nanos last_present_ = -kFramePeriod;
  bool cursor_hidden_ = false;

  std::optional<HeldKey> held_;
  uint16_t modifiers_ = 0;
  std::optional<layout::Point> last_mouse_;
  int buttons_ = 0;
  bool input_delivered_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(Host &host) {
  return std::make_unique<SdlBackend>(host);
}

}  // namespace kit
