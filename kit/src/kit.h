// The kit's one instance: the emulated adapter, the BIOS keyboard buffer, the
// mouse driver's state and the back-end that shows them, set up from the
// environment on the first fg_ call.
#ifndef KIT_KIT_H
#define KIT_KIT_H

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "adapter.h"
#include "backend.h"
#include "keyboard.h"
#include "record.h"

namespace kit {

// The settings a run takes from KIT_ variables.
struct Settings {
  bool headless = false;                  // KIT_VIDEO=headless
  AdapterKind adapter = AdapterKind::vga;  // KIT_ADAPTER
  bool mouse = true;                      // KIT_MOUSE=none turns it off
  std::string input;                      // KIT_INPUT: the input script's path
  std::string input_text;                 // or the script itself (tests)
  std::string trace;                      // KIT_TRACE: the trace file's path
  std::string frames;                     // KIT_FRAMES: a folder for every presented frame
  std::string record;                     // KIT_RECORD: a GIF file of the whole run
  record::Shape record_shape = record::Shape::screen;  // KIT_RECORD_SIZE: 4:3 or 1:1
  Scaling scaling = Scaling::sharp;                    // KIT_SCALE: sharp, exact or whole
};

// Reads the settings; on a value it cannot take, says why and returns false.
bool read_settings(Settings *out, std::string *error);

// The mouse driver's state.
struct MouseState {
  bool present = false;      // a driver with a mouse is installed
  bool initialised = false;  // fg_mouseini has run since the last mode set
  bool shown = false;
  int x = 0, y = 0;
  int buttons = 0;
};

class Kit final : public Host {
 public:
  // Builds the kit on the back-end the settings name; on failure ok() is
  // false and *error says why.
  Kit(const Settings &settings, std::string *error);
  ~Kit() override;

  bool ok() const { return backend_ != nullptr; }
  Backend &backend() { return *backend_; }

  Adapter adapter;
  KeyBuffer keys;
  MouseState mouse;
  // When the last fg_stall ended; chains consecutive stalls (see fg_time.cpp).
  Nanos stall_deadline = -1;

  Nanos now() { return backend_->now(); }
  // Every wait of the kit's operations goes through here.
  void wait_until(Nanos deadline, bool wake_on_input) {
    record_screen();
    if (on_wait) on_wait();
    stall_deadline = -1;  // only a stall that follows a stall is chained to it
    polling_since_ = -1;
    if (deadline == kForever && wake_on_input && !input_can_come())
      end_without_input("waits for a keystroke");
    backend_->wait_until(deadline, wake_on_input);
    end_if_signalled();
  }
  // Delivers the events that are due without waiting; a signal that came
  // meanwhile ends the program here.
  void poll();
  // The same for a program that looks for input (fg_intkey, fg_mousepos).
  // Where none can come, one that keeps looking for a second without
  // pausing is ended (kExitNoInput): it would spin a core for ever.
  void poll_for_input();
  // A signal that came ends the program here (see signals.h).
  void end_if_signalled();
  // Whether the back-end can show a graphics mode; the first time it
  // cannot, says why on stderr, in one line a run.
  bool can_show_graphics();
  // Called as each wait begins (tests look at the screen there).
  std::function<void()> on_wait;
  void set_mode(int mode);

  // Host
  Picture picture() const override;
  uint64_t picture_version() const override { return adapter.version() + pointer_version_; }
  const char *program_name() const override;
  Scaling scaling() const override { return scaling_; }
  void keystroke(uint8_t key, uint8_t aux) override;
  void mouse_moved(int x, int y) override;
  void mouse_buttons(int buttons) override;
  void pointer_changed() { ++pointer_version_; }
  void save_screenshot() override;
  void toggle_recording() override;

  // Tracing: one line a kit call, "<tick> fg_name(args) = result", and
  // "<tick> # what happened" for what the back-end did. A write that fails
  // ends the run (output_failed).
  bool tracing() const { return trace_ != nullptr; }
  void trace_raw(const std::string &line);
  void trace_event(const std::string &text) override;
  int wake_fd() const override;
  bool interrupted() const override;
  [[noreturn]] void display_lost(const std::string &why) override;
  void shutdown();
  // What ended the run, for the trace's last line ("ended by SIGTERM").
  std::string ending;

 private:
  // Shows the recordings the screen as it is now, if it changed.
  void record_screen();
  void finish_recordings();
  // Finishes the recording the window's key started and says what became
  // of it; true when it was written whole.
  bool stop_key_recording(Nanos t);
  void trace_failed();
  // Whether a keystroke or mouse event can still reach the program: not in
  // the window back-end while no window is open (no display can show one,
  // or a text mode is in force), since the window is where input comes from.
  bool input_can_come() const;
  // Says on stderr that the program `doing` something input alone can end,
  // where none can come, and ends it with kExitNoInput.
  [[noreturn]] void end_without_input(const char *doing);

  std::unique_ptr<Backend> backend_;
  std::string trace_path_;
  FILE *trace_ = nullptr;
  uint64_t pointer_version_ = 0;
  record::Shape record_shape_ = record::Shape::screen;
  Scaling scaling_ = Scaling::sharp;
  std::unique_ptr<record::GifRecorder> recording_;      // KIT_RECORD's
  std::unique_ptr<record::GifRecorder> key_recording_;  // started by the window's key
  uint64_t recorded_version_ = ~uint64_t{0};
  bool window_ = false;        // the window back-end (input comes through its window)
  std::string no_window_;      // why no window can be opened, once that is known
  Nanos polling_since_ = -1;   // the first of the input polls since the last wait
  unsigned polls_ = 0;         // how many of them
};

// The instance, set up on first use. A setting it cannot take ends the
// program with a message and status kExitBadSetting.
Kit &instance();

// Replaces the instance (for tests); the old one is shut down.
void install(std::unique_ptr<Kit> k);

// Whether the kit has ended: its exit handler has run (the program's own
// exit handlers, and static objects' destructors, registered before its
// first call run after it). A call then does nothing, waits for nothing and
// answers 0; the first such call is named on stderr, once.
bool ended(const char *call);

// A bitmap argument, traced as its bytes in hexadecimal.
struct Bytes {
  const unsigned char *data;
  size_t size;
};

// A text argument of a given length, traced as the characters it holds
// before the length or a NUL.
struct Text {
  const char *data;
  int length;
};

// The trace line of one kit call, written when the call returns.
class Call {
 public:
  Call(Kit &k, const char *name);
  ~Call();
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;

  template <class... A>
  Call &args(const A &...a) {
    if (on_) {
      int i = 0;
      ((text_ += (i++ ? ", " : ""), put(a)), ...);
    }
    return *this;
  }
  template <class R>
  R result(R r) {
    if (on_) {
      text_ += ") = ";
      put(r);
      closed_ = true;
    }
    return r;
  }
  // A call that reports through pointers: "= a, b".
  template <class... A>
  void results(const A &...a) {
    if (on_) {
      text_ += ") =";
      int i = 0;
      ((text_ += (i++ ? ", " : " "), put(a)), ...);
      closed_ = true;
    }
  }
  // Written by the exit hook for a call during which the program ended.
  static void flush_open_call();

 private:
  void put(long long v) { text_ += std::to_string(v); }
  void put(const char *s);
  void put(Bytes b);
  void put(Text t);
  template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
  void put(T v) { put(static_cast<long long>(v)); }

  Kit &kit_;
  bool on_;
  bool closed_ = false;
  std::string text_;
  Call *outer_;
};

}  // namespace kit

#endif
