// The web page's back-end: the program, compiled to WebAssembly, shows the
// visual page on the page's <canvas>, takes the browser's keys and mouse
// through Emscripten's html5.h callbacks, and keeps time on the page's
// monotonic clock (performance.now).
//
// The program runs on the page's only thread, so a wait cannot block it:
// through Asyncify, every wait unwinds the program's stack and hands the
// thread back to the browser until its deadline, or until an event comes.
// While a program waits, the page runs nothing at all.
//
// The small piece of JavaScript this needs (putting rows on the canvas,
// measuring the room the canvas has, full screen) is in page.js, which the
// build puts in front of the program's own .js file.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "backend/backend.h"
#include "backend/backends.h"
#include "backend/frame.h"
#include "backend/key_repeat.h"
#include "backend/keytable.h"
#include "backend/layout.h"
#include "backend/present.h"
#include "backend/scale.h"

namespace kit {
namespace {

constexpr Nanos kMillisecond = 1'000'000;

// A program that polls for input without ever waiting would keep the page's
// thread to itself and no event could reach it; after this long of polls
// without a wait it hands the thread to the browser for a moment.
constexpr Nanos kPollSlice = 8 * kMillisecond;

constexpr double kLongestTimerMs = 86'400'000;  // a day

// --- the page's side ----------------------------------------------------------

// Sleeps until `ms` milliseconds have passed or kitPage.wake() is called
// (by an event callback), whichever comes first.
EM_ASYNC_JS(void, page_sleep, (double ms), { await kitPage.sleep(ms); });

EM_JS(void, page_wake, (), { kitPage.wake(); });

// The room the canvas may fill, in device pixels: out[0] x out[1].
EM_JS(void, page_room, (int *out), {
  const r = kitPage.room();
  HEAP32[out >> 2] = r[0];
  HEAP32[(out >> 2) + 1] = r[1];
});

// The canvas at w x h device pixels, black, shown shown_w x shown_h device
// pixels large (smoothed when that is another size). With mode_w > 0 the
// program's rows go to a canvas of the mode's size, which the page copies
// onto this one in blocks of across x down pixels; else they are the
// canvas's own rows.
EM_JS(void, page_canvas,
      (int w, int h, int shown_w, int shown_h, int mode_w, int mode_h, int across, int down),
      { kitPage.canvas(w, h, shown_w, shown_h, mode_w, mode_h, across, down); });

// Rows y0..y1-1 of an RGBA picture w pixels wide onto the canvas (or the
// mode's canvas).
EM_JS(void, page_put, (const uint8_t *rgba, int w, int y0, int y1),
      { kitPage.put(HEAPU8, rgba, w, y0, y1); });

// The system pointer over the canvas, hidden while the kit draws its own.
EM_JS(void, page_cursor, (int hidden), { kitPage.cursor(hidden); });

EM_JS(void, page_toggle_fullscreen, (), { kitPage.toggleFullscreen(); });

// The PC speaker from `at` seconds on the kit's clock: a square wave of
// 1193182 / divisor Hz, or quiet for 0 (page.js's speaker()).
EM_JS(void, page_speaker, (int divisor, double at), { kitPage.speaker(divisor, at); });

// The Caps Lock and Num Lock states of the last key event (which html5.h
// does not pass on), as keymod bits.
EM_JS(int, page_locks, (), { return kitPage.locks; });

// RGBA bytes in memory order, as ImageData takes them.
constexpr uint32_t rgba(Rgb c) {
  return 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r;
}

class WebBackend final : public Backend {
 public:
  explicit WebBackend(Host &host) : host_(host), origin_ms_(emscripten_get_now()) {
    const char *window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, false, &WebBackend::on_key);
    emscripten_set_keyup_callback(window, this, false, &WebBackend::on_key);
    emscripten_set_blur_callback(window, this, false, &WebBackend::on_blur);
    emscripten_set_resize_callback(window, this, false, &WebBackend::on_resize);
    // Entering full screen need not change the window's size, only the box's.
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, false,
                                             &WebBackend::on_fullscreen);
    emscripten_set_mousemove_callback("#screen", this, false, &WebBackend::on_mouse);
    emscripten_set_mousedown_callback("#screen", this, false, &WebBackend::on_mouse);
    emscripten_set_mouseup_callback(window, this, false, &WebBackend::on_mouse);
  }

  bool can_show_graphics(std::string *) override { return true; }
  bool has_mouse() override { return true; }

  void enter_graphics(int width, int height) override {
    mode_w_ = width;
    mode_h_ = height;
    graphics_ = true;
    last_mouse_.reset();
    relayout();
    present();
  }

  void leave_graphics() override {
    // The page shows no text mode: the canvas goes black, as the screen
    // would before the prompt came back.
    graphics_ = false;
    typematic_.stop();
    page_cursor(0);
    cursor_hidden_ = false;
    page_canvas(fit_.dest.w, fit_.dest.h, fit_.dest.w, fit_.dest.h, 0, 0, 0, 0);
  }

  Nanos now() override {
    return static_cast<Nanos>(std::llround((emscripten_get_now() - origin_ms_) * 1e6));
  }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    input_delivered_ = false;
    for (;;) {
      service();
      if (wake_on_input && input_delivered_) return;
      const Nanos t = now();
      if (t >= deadline) return;
      Nanos until = deadline;
      if (const auto repeat = typematic_.next()) until = std::min(until, *repeat);
      // A change that is not due yet waits for the deadline when that comes
      // within a frame period of its earliest moment, as in the window: a
      // wake-up of its own for each would be a third more of them.
      if (graphics_ && changed() && deadline - schedule_.next() > present::kFramePeriod)
        until = std::min(until, schedule_.next());
      sleep_until(until);
    }
  }

  void poll() override {
    service();
    if (now() - last_yield_ >= kPollSlice) sleep_until(now());
  }

  void pointer_moved_by_program(int x, int y) override {
    // A page cannot move the system pointer; the kit's own one moves.
    last_mouse_ = layout::Point{x, y};
  }

  void speaker(uint16_t divisor, Nanos at) override {
    if (!finished_) page_speaker(divisor, static_cast<double>(at) / 1e9);
  }

  void shutdown() override {
    if (finished_) return;
    finished_ = true;
    page_speaker(0, static_cast<double>(now()) / 1e9);
    emscripten_html5_remove_all_event_listeners();
    page_cursor(0);
  }

 private:
  // --- layout and presenting ----------------------------------------------------

  // The canvas takes the rectangle the scaling's rule (scale.h) gives in
  // the room it has. exact: the program spreads each picture over it. sharp
  // and whole: the program puts only the mode's changed rows on a canvas of
  // the mode's size, the page copies them in whole blocks onto the canvas
  // shown, nearest-neighbour, and for sharp the browser stretches that to
  // the 4:3 rectangle with its own linear filter, the last step of the
  // rule; so each frame moves a few kilobytes, not the whole picture.
  void relayout() {
    int room[2] = {1, 1};
    page_room(room);
    const Scaling scaling = host_.scaling();
    fit_ = scale::place(scaling, mode_w_, mode_h_, std::max(room[0], 1), std::max(room[1], 1));
    const layout::Rect &d = fit_.dest;
    across_ = d.w / mode_w_;
    down_ = d.h / mode_h_;
    blocks_ = scaling != Scaling::exact && across_ >= 1 && down_ >= 1;
    if (blocks_) {
      out_.clear();
      page_canvas(across_ * mode_w_, down_ * mode_h_, d.w, d.h, mode_w_, mode_h_, across_, down_);
    } else {
      rows_.layout(mode_w_, mode_h_, layout::Rect{0, 0, d.w, d.h}, scaling);  // the canvas is the
                                                                              // picture
      out_.assign(static_cast<size_t>(d.w) * d.h, rgba(Rgb{0, 0, 0}));
      page_canvas(d.w, d.h, d.w, d.h, 0, 0, 0, 0);
    }
    schedule_.redraw();
  }

  bool changed() const { return schedule_.changed(host_.picture_version()); }

  void present_if_due() {
    if (graphics_ && schedule_.due(host_.picture_version(), now())) present();
  }

  void present() {
    if (!graphics_) return;
    const uint64_t version = host_.picture_version();
    const Picture pic = host_.picture();
    const bool all = schedule_.redraw_all();
    const frame::Rows rows = frame_.update(pic, mode_w_, mode_h_, rgba, all);
    if (pic.pointer_shown != cursor_hidden_) {
      page_cursor(pic.pointer_shown);
      cursor_hidden_ = pic.pointer_shown;
    }
    if (all || !rows.empty()) {
      show(all ? frame::Rows{0, mode_h_ - 1} : rows);
    }
    schedule_.presented(version, now());
  }

  // Spreads mode rows `rows` over the canvas rows that show them and puts
  // those on the canvas.
  void show(frame::Rows rows) {
    if (blocks_) {
      page_put(reinterpret_cast<const uint8_t *>(frame_.pixels().data()), mode_w_, rows.first,
               rows.last + 1);
      return;
    }
    const int w = fit_.dest.w;
    const auto [y0, y1] = rows_.draw(frame_.pixels(), rows, out_.data(), static_cast<size_t>(w));
    if (y1 > y0) page_put(reinterpret_cast<const uint8_t *>(out_.data()), w, y0, y1);
  }

  // --- waiting --------------------------------------------------------------------

  void service() {
    repeat_until(now());
    present_if_due();
  }

  // Hands the thread to the browser until `until`, or until an event wakes
  // the page; what the event brought has been handled by then.
  void sleep_until(Nanos until) {
    const Nanos left = std::max<Nanos>(until - now(), 0);
    // A browser's timer takes a 32-bit count of milliseconds and wraps a
    // longer one, so a wait for input alone could spin or wake at random;
    // such a wait sleeps a day at a time instead.
    // And it counts whole milliseconds, dropping the fraction: a wait that
    // woke that much early would sleep again for the rest, a second wake-up
    // for nearly every pause, so the wait is rounded up to a whole
    // millisecond instead (a pause's lateness is absorbed by the next one).
    const double ms =
        std::min(std::ceil(static_cast<double>(left) / kMillisecond), kLongestTimerMs);
    page_sleep(ms);
    last_yield_ = now();
  }

  // --- events ---------------------------------------------------------------------

  static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent *e, void *self) {
    return static_cast<WebBackend *>(self)->key(type, *e);
  }

  // Whether the browser's own action for the key is kept from it.
  bool key(int type, const EmscriptenKeyboardEvent &e) {
    const uint16_t usage = usage_from_code_name(e.code);
    unsigned mods = static_cast<unsigned>(page_locks());
    if (e.shiftKey) mods |= keymod::kShift;
    if (e.ctrlKey) mods |= keymod::kCtrl;
    if (e.altKey) mods |= keymod::kAlt;
    if (e.metaKey) mods |= keymod::kHost;
    mods_ = mods;
    // The event's flags say whether Shift is held, its code which Shift
    // went down or up.
    const bool down = type != EMSCRIPTEN_EVENT_KEYUP;
    if (usage == hid::kShiftLeft) left_shift_ = down;
    if (usage == hid::kShiftRight) right_shift_ = down;
    tell_shift(e.shiftKey, e.ctrlKey, e.altKey);
    const Nanos at = now();
    page_wake();
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
      repeat_until(at);
      typematic_.release(usage);
      return false;
    }
    // The browser's own repeats are ignored: the kit's typematic makes them,
    // the same on every host.
    if (e.repeat) return usage == held_ && held_kept_;
    if (!graphics_) return false;
    repeat_until(at);
    if (is_fullscreen_toggle(usage, mods)) {
      typematic_.stop();
      page_toggle_fullscreen();
      host_.trace_event("fullscreen toggled");
      return true;
    }
    const uint32_t typed = typed_char(e.key);
    typematic_.press(usage, typed, at);
    held_ = usage;
    held_kept_ = type_key(usage, typed) && !browsers_key(usage, mods);
    return held_kept_;
  }

  // The BIOS shift flags for what the last event says is held, told to the
  // program when they changed. A Shift held since before the page had the
  // focus counts as the left one.
  void tell_shift(bool shift_key, bool ctrl, bool alt) {
    if (!shift_key) left_shift_ = right_shift_ = false;
    int flags = 0;
    if (shift_key) {
      if (right_shift_) flags |= shift::kRightShift;
      if (left_shift_ || !right_shift_) flags |= shift::kLeftShift;
    }
    if (ctrl) flags |= shift::kCtrl;
    if (alt) flags |= shift::kAlt;
    if (flags == shift_) return;
    shift_ = flags;
    host_.shift_flags(flags);
    input_delivered_ = true;
  }

  // The character the host's layout makes of the key, when it is one
  // printable ASCII character.
  static uint32_t typed_char(const char *key) {
    return key[0] >= 32 && key[0] < 127 && key[1] == 0 ? static_cast<uint32_t>(key[0]) : 0;
  }

  // Keys whose browser action goes on even though the program gets them
  // too: everything held with Ctrl, Alt or the host's key (the browser's and
  // the system's shortcuts), reload (F5), full screen (F11) and the
  // developer tools (F12). Everything else a program takes is kept from the
  // browser, so that Space or the arrows do not scroll the page, Tab does
  // not move the focus and F1 opens no help of the browser's.
  static bool browsers_key(uint16_t usage, unsigned mods) {
    if (mods & (keymod::kCtrl | keymod::kAlt | keymod::kHost)) return true;
    return usage == hid::kF5 || usage == hid::kF11 || usage == hid::kF12;
  }

  bool type_key(uint16_t usage, uint32_t typed) {
    const auto key = bios_keystroke(usage, typed, mods_);
    if (!key) return false;
    host_.keystroke(key->key, key->aux);
    input_delivered_ = true;
    return true;
  }

  // Delivers the held key's repeats that fall due up to `when`, each with
  // the modifiers held at the time, as the BIOS does.
  void repeat_until(Nanos when) {
    typematic_.repeat_until(when,
                            [this](uint16_t usage, uint32_t typed) { type_key(usage, typed); });
  }

  static EM_BOOL on_blur(int, const EmscriptenFocusEvent *, void *self) {
    // The key's release will go elsewhere: nothing counts as held now.
    auto *b = static_cast<WebBackend *>(self);
    b->typematic_.stop();
    b->tell_shift(false, false, false);
    return false;
  }

  static EM_BOOL on_resize(int, const EmscriptenUiEvent *, void *self) {
    auto *b = static_cast<WebBackend *>(self);
    if (b->graphics_) b->relayout();
    page_wake();
    return false;
  }

  static EM_BOOL on_fullscreen(int, const EmscriptenFullscreenChangeEvent *, void *self) {
    return on_resize(0, nullptr, self);
  }

  static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent *e, void *self) {
    return static_cast<WebBackend *>(self)->mouse(type, *e);
  }

  bool mouse(int type, const EmscriptenMouseEvent &e) {
    if (!graphics_) return false;
    page_wake();
    tell_shift(e.shiftKey, e.ctrlKey, e.altKey);
    // CSS pixels in the canvas to device pixels, taking the middle of the
    // CSS pixel, then to the mode pixel under it.
    if (type != EMSCRIPTEN_EVENT_MOUSEUP) {
      const double dpr = emscripten_get_device_pixel_ratio();
      const int dx = static_cast<int>(std::floor((e.targetX + 0.5) * dpr));
      const int dy = static_cast<int>(std::floor((e.targetY + 0.5) * dpr));
      const layout::Rect d{0, 0, fit_.dest.w, fit_.dest.h};
      const layout::Point p = layout::to_mode(d, mode_w_, mode_h_, dx, dy);
      if (!last_mouse_ || !(*last_mouse_ == p)) {
        last_mouse_ = p;
        host_.mouse_moved(p.x, p.y);
        input_delivered_ = true;
      }
    }
    // The browser's button mask is the mouse driver's: 1 left, 2 right, 4 middle.
    const int buttons = e.buttons & 7;
    if (buttons != buttons_) {
      buttons_ = buttons;
      host_.mouse_buttons(buttons_);
      input_delivered_ = true;
    }
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  }

  Host &host_;
  const double origin_ms_;
  bool finished_ = false;

  bool graphics_ = false;
  int mode_w_ = 320, mode_h_ = 200;
  layout::Fit fit_{1, {0, 0, 320, 240}};
  bool blocks_ = false;  // the page scales the mode's rows (sharp, whole)
  int across_ = 1, down_ = 1;
  present::Spreader<uint32_t> rows_;
  std::vector<uint32_t> out_;  // the canvas's pixels
  frame::Frame frame_;
  present::Schedule schedule_;
  Nanos last_yield_ = 0;
  bool cursor_hidden_ = false;

  BasicTypematic<uint16_t, uint32_t> typematic_;
  uint16_t held_ = hid::kUnknown;  // the last key pressed
  bool held_kept_ = false;         // and whether the browser was kept from it
  unsigned mods_ = 0;
  bool left_shift_ = false, right_shift_ = false;  // which Shift keys are down
  int shift_ = 0;                                  // the shift flags last told
  std::optional<layout::Point> last_mouse_;
  int buttons_ = 0;
  bool input_delivered_ = false;
};

}  // namespace

// The page's back-end; the table of back-ends enters it (kit/CMakeLists.txt).
std::unique_ptr<Backend> make_web_backend(Host &host, const BackendSetup &setup,
                                          std::string *error) {
  if (!setup.outputs->start({}, error)) return nullptr;
  return std::make_unique<WebBackend>(host);
}

}  // namespace kit
