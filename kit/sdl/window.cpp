// The window back-end: shows the visual page in an SDL2 window, turns the
// host's keys and mouse into BIOS keystrokes and mouse driver state, and
// sleeps on the host's monotonic clock. This file holds the window's life
// (opening, laying out, closing), when to present, and the wait; beside it,
// SDL's video starts (video.h), the presenters draw (presenters.h), the
// events become the program's input (events.h), and the X11 link
// (x11_link.h) is Xlib's side of SDL's connection.
//
// Everything SDL stays in this directory; the kit sees only the Backend
// interface.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/present.h"
#include "backend/window_module.h"
#include "platform/platform.h"
#include "sdl/audio.h"
#include "sdl/events.h"
#include "sdl/presenters.h"
#include "sdl/video.h"
#include "sdl/x11_link.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;
constexpr Nanos kMillisecond = 1'000'000;
constexpr Nanos kSecond = 1'000'000'000;

// Fetching events from the display costs a dozen system calls, so SDL is
// asked only when the connection has something to read. A program that
// polls without pausing has the connection looked at at most this often
// (keys and clicks are still seen long before a person could tell), and on
// a display whose queue cannot be seen from here SDL is asked this often.
constexpr Nanos kPumpInterval = 4 * kMillisecond;

// SDL's X11 driver settles a change of keyboard focus this long after the
// display reports it, the next time it is asked for events; after handling
// events the wait asks once more then, so that no focus change is left
// pending until some later event.
constexpr Nanos kFocusSettle = 250 * kMillisecond;

// A driver whose connection the wait cannot watch (neither X11 nor Wayland)
// is asked for events at least this often.
constexpr Nanos kUnwatchedPoll = 50 * kMillisecond;

class SdlBackend final : public Backend, sdl::WindowActions {
 public:
  explicit SdlBackend(Host &host)
      : host_(host),
        origin_(Clock::now()),
        x11_(host, [this](const std::string &why) { lost(why); }) {}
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
    if (window_)  // another graphics mode in the same window
      SDL_SetWindowMinimumSize(window_, mode_w_, layout::display_height(mode_w_));
    else if (!open_window()) return;
    relayout();
    events_.forget_pointer();
    present();
  }

  void leave_graphics() override {
    close_window();
    stop_video();
  }

  Nanos now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin_).count();
  }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    events_.start_wait();
    for (;;) {
      if (host_.interrupted()) return;
      const Nanos t = now();
      events_.repeat_until(t);
      // Changes are presented on the wait's own wake-ups: here, once due.
      present_if_due();
      // The display is asked for events only when it sent something (or a
      // round trip left some in Xlib's queue); SDL's own, made as the
      // window was changed, are handled every time. In a wait that input
      // cannot end, the display is not listened to for a frame period
      // after a fetch: a moving pointer is then fetched, and drawn, once a
      // frame rather than once a motion, with one wake-up for each.
      const bool hold = !wake_on_input && window_ && settle_at_ > t &&
                        t - last_pump_ < present::kFramePeriod;
      const bool events = window_ && (!hold && fetch_due(t) ? pump() : events_.drain());
      if (wake_on_input && events_.delivered()) return;
      if (host_.interrupted() || now() >= deadline) return;
      if (events) continue;  // present what they changed, then listen again
      Nanos until = deadline;
      if (const auto repeat = events_.next_repeat()) until = std::min(until, *repeat);
      // A change that is not due yet waits for the deadline when that comes
      // within a frame period of its earliest moment; only a longer wait
      // wakes up on purpose to present it.
      if (window_ && changed() && deadline - schedule_.next() > present::kFramePeriod)
        until = std::min(until, schedule_.next());
      if (window_) until = std::min(until, settle_at_);
      if (hold) until = std::min(until, last_pump_ + present::kFramePeriod);
      sleep_until(until, !hold);
    }
  }

  void poll() override {
    if (host_.interrupted()) return;
    if (window_) {
      // A program that polls in a loop has the connection looked at once
      // in kPumpInterval at most; the last sleep that watched it counts.
      const Nanos t = now();
      if (fetch_due(t) || (t - last_look_ >= kPumpInterval && display_readable())) pump();
      else events_.drain();
    }
    events_.repeat_until(now());
    present_if_due();
  }

  // The connection to the display broke (Xlib's I/O error, or a
  // compositor gone). Xlib's own handler would print its text and exit(1),
  // and the exit handlers would then close the window over the dead
  // connection, where Xlib waits for ever. Nothing touches the display
  // again, and the kit ends the run with its status for it, once, even when
  // it broke while the window was being closed at the end.
  [[noreturn]] void lost(const std::string &why) {
    lost_ = true;
    host_.display_lost(why);
    std::abort();  // not reached: the Host ends the run
  }

  void pointer_moved_by_program(int x, int y) override {
    events_.pointer_placed(layout::Point{x, y});
    if (!window_ || !presenter_ || SDL_GetMouseFocus() != window_)
      return;  // never pull the host pointer in
    const sdl::Presenter &p = *presenter_;
    const layout::Point d = layout::to_drawable(p.fit.dest, mode_w_, mode_h_, x, y);
    SDL_WarpMouseInWindow(window_,
                          static_cast<int>(static_cast<long long>(d.x) * win_w_ / p.draw_w),
                          static_cast<int>(static_cast<long long>(d.y) * win_h_ / p.draw_h));
    asked_display();
  }

  void speaker(uint16_t divisor, Nanos at) override {
    if (!finished_) speaker_.set(divisor, at);
  }

  void shutdown() override {
    if (finished_) return;
    finished_ = true;
    speaker_.close();
    if (lost_) return;  // nothing may touch the display any more
    close_window();
    stop_video();
    if (sdl_loaded_) SDL_Quit();
    sdl_loaded_ = false;
  }

 private:
  // --- SDL's video subsystem and the window ---------------------------------------

  bool start_video() {
    if (video_started_) return true;
    if (!sdl::start_video(x11_)) return false;
    sdl_loaded_ = true;
    video_started_ = true;
    return true;
  }

  void stop_video() {
    if (!video_started_) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started_ = false;
  }

  SDL_Window *create_window(int w, int h) {
    SDL_Window *window = SDL_CreateWindow(host_.program_name(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window) SDL_SetWindowMinimumSize(window, mode_w_, layout::display_height(mode_w_));
    return window;
  }

  bool open_window() {
    const int bw = mode_w_, bh = layout::display_height(mode_w_);
    SDL_Rect usable{0, 0, 0, 0};
    int scale = 2;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
      scale = layout::default_scale(mode_w_, usable.w, usable.h);
    window_ = create_window(bw * scale, bh * scale);
    if (!window_) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", host_.program_name(), SDL_GetError());
      return false;
    }
    watch_display();
    if (sdl::want_surface()) {
      presenter_ = sdl::surface_presenter(window_, host_.scaling(), x11_.shared_image());
      if (!presenter_->resize(mode_w_, mode_h_, 0, 0)) {
        // A framebuffer of another depth: the renderer converts. A window
        // that had a framebuffer cannot take a renderer, so it starts over.
        presenter_.reset();
        x11_.detach();
        SDL_DestroyWindow(window_);
        window_ = create_window(bw * scale, bh * scale);
        if (window_) watch_display();
      }
    }
    if (window_ && !presenter_) {
      presenter_ = sdl::renderer_presenter(window_, host_.scaling());
      if (!presenter_->resize(mode_w_, mode_h_, 0, 0)) {
        std::fprintf(stderr, "%s: cannot draw in the window: %s\n", host_.program_name(),
                     SDL_GetError());
        close_window();
        return false;
      }
    }
    if (!window_) return false;
    // Keys arrive as key events only; no input method gets in between.
    SDL_StopTextInput();
    fullscreen_ = false;
    // Again: SDL makes a window anew for a renderer that needs another kind.
    watch_display();
    asked_display();
    host_.trace_event("window " + std::to_string(bw * scale) + "x" + std::to_string(bh * scale) +
                      " on " + SDL_GetCurrentVideoDriver() + ", drawn through " +
                      presenter_->name());
    return true;
  }

  // Finds the display connection's descriptor for the wait to watch, and on
  // X11 links the window to Xlib (x11_link.h).
  void watch_display() {
    display_fd_ = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return;
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
      display_fd_ = ConnectionNumber(info.info.x11.display);
      x11_.attach(info.info.x11.display, info.info.x11.window);
    } else if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
      using GetFd = int (*)(wl_display *);
      if (auto get = reinterpret_cast<GetFd>(
              sdl::display_symbol("libwayland-client.so.0", "wl_display_get_fd")))
        display_fd_ = get(info.info.wl.display);
    }
  }

  void close_window() {
    display_fd_ = -1;
    x11_.detach();
    presenter_.reset();
    if (window_) {
      SDL_ShowCursor(SDL_ENABLE);
      SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    events_.window_closed();
    cursor_hidden_ = false;
  }

  // Works out the picture's place after the window opened or changed size
  // (or the renderer lost its textures), and has the next present redraw all.
  void relayout() {
    SDL_GetWindowSize(window_, &win_w_, &win_h_);
    int shown_w = 0, shown_h = 0;
    if (x11_.shown_size(&shown_w, &shown_h)) {
      win_w_ = shown_w;
      win_h_ = shown_h;
    }
    win_w_ = std::max(win_w_, 1);
    win_h_ = std::max(win_h_, 1);
    if (!presenter_->resize(mode_w_, mode_h_, shown_w, shown_h))
      std::fprintf(stderr, "%s: cannot draw in the window: %s\n", host_.program_name(),
                   SDL_GetError());
    schedule_.redraw();
    asked_display();
  }

  // --- presenting -------------------------------------------------------------------

  bool changed() const { return schedule_.changed(host_.picture_version()); }

  void present_if_due() {
    if (window_ && schedule_.due(host_.picture_version(), now())) present();
  }

  void present() {
    if (!window_ || !presenter_) return;
    const uint64_t version = host_.picture_version();
    const Picture pic = host_.picture();
    const sdl::Presenter &p = *presenter_;
    const bool all = schedule_.redraw_all();
    const frame::Rows rows = frame_.update(
        pic, mode_w_, mode_h_, [&p](Rgb c) { return p.pixel(c); }, all);
    if (pic.pointer_shown != cursor_hidden_) {
      SDL_ShowCursor(pic.pointer_shown ? SDL_DISABLE : SDL_ENABLE);
      cursor_hidden_ = pic.pointer_shown;
    }
    if (all || !rows.empty()) {
      presenter_->show(frame_, all);
      if (presenter_->waits_for_display()) asked_display();
    }
    schedule_.presented(version, now());
  }

  // --- the display's events and the wait -------------------------------------------

  // Whether SDL is to be asked for events now without looking at the
  // connection: the last sleep saw it readable, a round trip may have left
  // events in Xlib's queue, or SDL has a change of focus to settle. On
  // another display than X11 what its library read already cannot be seen
  // from here, so it is asked every kPumpInterval.
  bool fetch_due(Nanos t) const {
    if (display_ready_ || settle_at_ <= t) return true;
    if (x11_.attached()) return x11_.queued();
    return display_fd_ < 0 || t - last_pump_ >= kPumpInterval;
  }

  // Whether the connection has anything to read, without waiting.
  bool display_readable() {
    if (display_fd_ < 0) return true;
    const platform::Woken got = platform::look_at(display_fd_);
    if (got == platform::Woken::hung_up) lost("the display closed the connection");
    last_look_ = now();
    return got == platform::Woken::readable;
  }

  // Has SDL read everything the display sent (and send what was asked of
  // it), then handles it. True when any event came. Afterwards nothing is
  // left in Xlib's queue or SDL's, so a sleep on the connection misses none.
  bool pump() {
    display_ready_ = false;
    const bool more = x11_.pump();
    last_pump_ = last_look_ = now();
    const bool any = events_.drain();
    if (more) settle_at_ = last_pump_;  // the flood's last events are still to come
    else if (any) settle_at_ = last_pump_ + kFocusSettle;
    else if (settle_at_ <= last_pump_) settle_at_ = kForever;
    return any;
  }

  // The window talked to the display with a round trip (or SDL did for
  // it): events that came before the answer may wait in Xlib's queue or
  // behind it, where a sleep on the connection would not see them.
  void asked_display() { display_ready_ = true; }

  // Sleeps to `until` or until something comes: a signal (the kit's wake
  // descriptor) or, when listening, the display. Nothing else wakes it.
  void sleep_until(Nanos until, bool listen) {
    const Nanos left = until - now();
    if (left <= 0) return;
    const bool watch = listen && window_ && display_fd_ >= 0;
    Nanos span = left;
    const bool unwatched = listen && window_ && display_fd_ < 0;
    if (unwatched) span = std::min(span, kUnwatchedPoll);  // see kUnwatchedPoll
    const bool forever = until == kForever && !unwatched;
    const platform::Woken got =
        platform::wait_for(host_.wake_handle(), watch ? display_fd_ : -1, forever ? -1 : span);
    if (!watch) return;
    if (got == platform::Woken::hung_up) lost("the display closed the connection");
    if (got == platform::Woken::readable) display_ready_ = true;
    else if (got == platform::Woken::deadline)  // the whole span passed, the display silent
      last_look_ = now();
  }

  // --- what the window does about its own events (events.h) ----------------------

  void toggle_fullscreen() override {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Laid out again at once, for the size the window really has now: a
    // window manager's resize comes later as an event, and where there
    // is none the window keeps its size.
    relayout();
    host_.trace_event(fullscreen_ ? "fullscreen" : "windowed");
  }

  void resized() override { relayout(); }
  void uncovered() override { schedule_.redraw(); }

  std::optional<layout::Point> mode_pixel(int wx, int wy) const override {
    // Window points to drawable pixels (they differ on a HiDPI display),
    // taking the middle of the point.
    if (!presenter_) return std::nullopt;
    const sdl::Presenter &pr = *presenter_;
    const int dx = static_cast<int>((2LL * wx + 1) * pr.draw_w / (2LL * win_w_));
    const int dy = static_cast<int>((2LL * wy + 1) * pr.draw_h / (2LL * win_h_));
    return layout::to_mode(pr.fit.dest, mode_w_, mode_h_, dx, dy);
  }

  [[noreturn]] void closed() override {
    // Wayland's SDL reports a compositor that went away as a quit.
    if (display_fd_ >= 0) {
      if (platform::look_at(display_fd_) == platform::Woken::hung_up)
        lost("the display closed the connection");
    }
    host_.window_closed();
    std::abort();  // not reached: the Host ends the run
  }

  Host &host_;
  const Clock::time_point origin_;

  bool video_known_ = false, video_works_ = false;
  std::string why_;
  bool sdl_loaded_ = false, video_started_ = false, finished_ = false;
  bool lost_ = false;    // the display is gone: touch nothing of it
  int display_fd_ = -1;  // the display connection, watched while waiting
  sdl::X11Link x11_;     // on X11: Xlib's side of SDL's connection

  SDL_Window *window_ = nullptr;
  std::unique_ptr<sdl::Presenter> presenter_;
  bool fullscreen_ = false;
  int mode_w_ = 320, mode_h_ = 200;
  int win_w_ = 1, win_h_ = 1;
  frame::Frame frame_;

  present::Schedule schedule_;
  Nanos last_pump_ = -kPumpInterval;
  Nanos last_look_ = -kPumpInterval;  // when the connection was last seen to hold nothing
  bool display_ready_ = false;        // SDL is to be asked for events (fetch_due)
  bool cursor_hidden_ = false;

  sdl::Events events_{host_, *this};
  sdl::Speaker speaker_;        // opened by the first tone
  Nanos settle_at_ = kForever;  // ask for events once more then (kFocusSettle)
};

}  // namespace
}  // namespace kit

// The module's one entry point, which the kit looks up by name (see
// kit/src/window_module.cpp).
extern "C" __attribute__((visibility("default"))) kit::Backend *pelkit_window_backend(
    kit::Host *host, int abi) {
  if (abi != kit::kWindowModuleAbi || !host) return nullptr;
  return new kit::SdlBackend(*host);
}
