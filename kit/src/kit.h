// The kit's one instance: the emulated adapter, the BIOS keyboard buffer, the
// mouse driver's state and the back-end that shows them, set up from the
// environment on the first fg_ call.
#ifndef KIT_KIT_H
#define KIT_KIT_H

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapter.h"
#include "backend/backend.h"
#include "backend/backends.h"
#include "backend/page_copy.h"
#include "base/script.h"
#include "input_recorder.h"
#include "keyboard.h"
#include "screen_recordings.h"
#include "session.h"
#include "settings.h"
#include "speaker.h"
#include "trace.h"

namespace kit {

// What the driver counts for one button's presses, or its releases: how
// many since the program last asked, and where the pointer was at the last.
struct ButtonLog {
  // The count stays at the largest a 16-bit result holds rather than wrap.
  static constexpr int kMaxCount = 32767;
  int count = 0;
  int x = 0, y = 0;
  void add(int at_x, int at_y) {
    if (count < kMaxCount) ++count;
    x = at_x;
    y = at_y;
  }
};

// The mouse driver's state.
struct MouseState {
  static constexpr int kButtons = 3;  // left, right, middle: bits 0, 1, 2 of `buttons`
  bool present = false;               // a driver with a mouse is installed
  bool initialised = false;           // fg_mouseini has run since the last mode set
  bool shown = false;
  int x = 0, y = 0;
  int buttons = 0;
  // Each button's presses and releases, counted as the buttons change, so
  // that a click whose press and release come between two looks is seen.
  ButtonLog presses[kButtons], releases[kButtons];
  // The buttons are now `now`: what went down or up is counted at (x, y).
  void set_buttons(int now) {
    for (int b = 0; b < kButtons; ++b) {
      const int bit = 1 << b;
      if ((now & bit) && !(buttons & bit)) presses[b].add(x, y);
      if (!(now & bit) && (buttons & bit)) releases[b].add(x, y);
    }
    buttons = now;
  }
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
  // The BIOS shift flags (core/types.h's shift:: bits) as the back-end last told them.
  int shift = 0;
  // The PC speaker, and KIT_SOUND_RECORD's file of what it played.
  Speaker speaker;
  // When the last fg_stall ended; chains consecutive stalls (see fg_time.cpp).
  Nanos stall_deadline = -1;

  // The kit's clock: the back-end's, or in a window whose run records or
  // plays its input, the one session.h keeps.
  Nanos now() { return session_ ? session_->now() : backend_->now(); }
  // Every wait of the kit's operations goes through here.
  void wait_until(Nanos deadline, bool wake_on_input) {
    trace_.flush();  // the trace is readable as the run goes, up to its last frame
    recordings_.record_screen();
    if (on_wait) on_wait();
    stall_deadline = -1;  // only a stall that follows a stall is chained to it
    polling_since_ = -1;
    count_frame();
    if (session_) {
      session_->wait_until(deadline, wake_on_input);
    } else {
      if (deadline == kForever && wake_on_input && !input_can_come())
        end_without_input("waits for a keystroke");
      backend_->wait_until(deadline, wake_on_input);
    }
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
  void mouse_event(int x, int y, int buttons) override;
  int frames() const override { return frames_; }
  void shift_flags(int flags) override;
  void pointer_changed() { ++pointer_version_; }
  // An input reaches the program (and KIT_INPUT_RECORD's script) now.
  void apply_input(const Input &in);
  void save_screenshot() override { recordings_.save_screenshot(); }
  void toggle_recording() override { recordings_.toggle_recording(); }

  // The trace (trace.h), when KIT_TRACE asks for one.
  bool tracing() const { return trace_.on(); }
  void trace_raw(const std::string &line) { trace_.line(line); }
  void trace_event(const std::string &text) override;
  platform::WakeHandle wake_handle() const override;
  bool interrupted() const override;
  [[noreturn]] void display_lost(const std::string &why) override;
  [[noreturn]] void window_closed() override;
  [[noreturn]] void input_ended(const std::string &what) override;
  void output_failed(const std::string &what) override;
  void shutdown();
  // What ended the run, for the trace's last line ("ended by SIGTERM").
  std::string ending;

 private:
  friend class Session;
  // Whether a keystroke or mouse event can still reach the program: not in
  // a back-end whose input comes through its window while no window is open
  // (no display can show one, or a text mode is in force).
  bool input_can_come() const;
  // Says on stderr that the program `doing` something input alone can end,
  // where none can come, and ends it with kExitNoInput.
  [[noreturn]] void end_without_input(const char *doing);
  // The pointer to (x, y), kept on the screen.
  void move_mouse(int x, int y);
  // As a wait begins: a picture that differs from the last frame's is the
  // next frame (Host::frames).
  void count_frame();
  // The run's file checks, as the back-end's factory is given them.
  class Outputs;
  // Checks the run's files (the back-end's among them) and opens the
  // recordings (RunOutputs::start).
  bool start_outputs(const Settings &settings, const std::vector<outputs::Named> &files,
                     std::string *error);
  // The comment lines that open KIT_INPUT_RECORD's script.
  std::string script_header(const Settings &settings) const;

  std::unique_ptr<Backend> backend_;
  Trace trace_;
  InputRecord input_record_;
  int reported_shift_ = 0;            // the shift flags as the back-end last told them
  Script played_;                     // KIT_INPUT's script, played in a window
  std::unique_ptr<Session> session_;  // the kit's own clock, when input is recorded or played there
  uint64_t pointer_version_ = 0;
  uint64_t framed_version_ = 0;  // the picture_version() count_frame() last looked at
  frame::PageCopy framed_;       // the page as the last frame showed it
  int frames_ = 0;
  Recordings recordings_;
  Scaling scaling_ = Scaling::sharp;     // KIT_SCALE
  bool input_only_in_graphics_ = false;  // the back-end's input comes through its window
  bool finishing_ = false;               // shutdown() has begun: the back-end is being released
  std::string no_window_;                // why no window can be opened, once that is known
  Nanos polling_since_ = -1;             // the first of the input polls since the last wait
  unsigned polls_ = 0;                   // how many of them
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

}  // namespace kit

#endif
