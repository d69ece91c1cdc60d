#include "kit.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/outputs.h"
#include "base/png_write.h"
#include "base/printable.h"
#include "base/script.h"
#include "base/status.h"
#include "core/clock.h"
#include "ending.h"
#include "platform/platform.h"
#include "signals.h"

namespace kit {

namespace {

Kit *g_kit = nullptr;

bool g_exiting = false;       // the exit hook runs, or has run: the kit has ended
std::string g_late_failure;   // what could not be written while it ran
bool g_failure_said = false;  // a failed output has been named on stderr already

// Finishes the run: the trace's last lines, the recordings and the recorded
// input, the display released. Run by the exit hook, or by the signals'
// watcher for a program busy outside the kit when a signal came.
void finish_run() {
  if (g_exiting) return;  // the program's own exit came first and has finished it
  g_exiting = true;
  Call::flush_open_call();
  if (g_kit) {
    if (const int sig = signals::ending_signal())
      g_kit->ending = std::string("ended by ") + signals::name(sig);
    if (!g_kit->ending.empty()) g_kit->trace_event(g_kit->ending);
    g_kit->shutdown();
  }
  if (!g_late_failure.empty()) {
    // The program has already chosen its status; the kit's failure replaces
    // it, and exit() may not be called again from here. A run ended by a
    // failed output has said so: the others that fail with it (a full disk
    // fails them all) go without another line.
    if (!g_failure_said)
      std::fprintf(stderr, "kit: %s; ending the program with status %d\n", g_late_failure.c_str(),
                   kExitOutputFailed);
    std::fflush(nullptr);
    std::_Exit(kExitOutputFailed);
  }
}

void exit_hook() {
  const signals::InKit in_kit;
  finish_run();
}

}  // namespace

bool ended(const char *call) {
  if (!g_exiting) return false;
  // A call after the watcher has finished the run for a signal: the
  // program is ending by it, and says nothing more (signals::InKit).
  if (signals::watcher_ending()) platform::wait_forever();
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr,
                 "kit: %s called after the kit ended (from an exit handler or a static "
                 "object's destructor); kit calls now do nothing\n",
                 call);
  }
  return true;
}

void output_failed(const std::string &what) {
  if (g_exiting) {
    if (g_late_failure.empty()) g_late_failure = what;
    return;
  }
  std::fprintf(stderr, "kit: %s; ending the program with status %d\n", what.c_str(),
               kExitOutputFailed);
  g_failure_said = true;
  end_run(kExitOutputFailed, what);
}

void end_run(int status, const std::string &why) {
  if (g_kit && g_kit->ending.empty()) g_kit->ending = why;
  signals::end_with_status(status);
}

class Kit::Outputs final : public RunOutputs {
 public:
  Outputs(Kit &kit, const Settings &settings, const std::vector<outputs::Named> &files)
      : kit_(kit), settings_(settings), files_(files) {}
  bool start(const std::vector<outputs::Named> &own, std::string *error) override {
    started = true;
    std::vector<outputs::Named> all = files_;
    all.insert(all.end(), own.begin(), own.end());
    return kit_.start_outputs(settings_, all, error);
  }
  bool started = false;

 private:
  Kit &kit_;
  const Settings &settings_;
  const std::vector<outputs::Named> &files_;
};

Kit::Kit(const Settings &settings, std::string *error)
    : adapter(settings.adapter),
      recordings_(
          *this, [this] { return now(); }, settings.record_shape, settings.scaling),
      scaling_(settings.scaling) {
  // Every setting, the script and every file the run writes are checked
  // before any output is opened, so that a refused run leaves every file as
  // it was.
  std::vector<outputs::Named> files;
  if (!settings.input.empty())
    files.push_back({"KIT_INPUT=" + printable(settings.input), settings.input, false, true});
  if (!settings.trace.empty())
    files.push_back({"KIT_TRACE=" + printable(settings.trace), settings.trace});
  if (!settings.record.empty())
    files.push_back({"KIT_RECORD=" + printable(settings.record), settings.record});
  if (!settings.input_record.empty())
    files.push_back(
        {"KIT_INPUT_RECORD=" + printable(settings.input_record), settings.input_record});
  if (!settings.sound_record.empty())
    files.push_back(
        {"KIT_SOUND_RECORD=" + printable(settings.sound_record), settings.sound_record});
  const BackendEntry &video = settings.video ? *settings.video : default_backend();
  // The input script, read once: the back-end plays it, or the kit plays it
  // in front of the back-end (session.h). No source at all: the run has no
  // input.
  std::string script = settings.input_text;
  std::string source = script.empty() ? "" : "input script";
  const bool playing = !video.plays_input && !(settings.input.empty() && script.empty());
  Outputs run_outputs(*this, settings, files);
  BackendSetup setup;
  setup.outputs = &run_outputs;
  try {
    if (!settings.input.empty()) {
      if (!read_script(settings.input, &script, error)) return;
      source = settings.input;
    }
    // A script played in a window: its shots are the headless back-end's,
    // and are skipped there.
    if (playing && !parse_script(script, source, &played_, error)) return;
    if (video.plays_input) {
      setup.script = script;
      setup.source = source;
    }
    if (video.writes_frames) setup.frames = settings.frames;
    backend_ = video.make(*this, setup, error);
  } catch (const std::bad_alloc &) {
    *error = "not enough memory to read the input script";
    backend_.reset();
    return;
  }
  // Last of the outputs, the trace: the back-end's own (the frame index)
  // came before it.
  if (!backend_ || (!run_outputs.started && !run_outputs.start({}, error)) ||
      (!settings.trace.empty() && !trace_.open(settings.trace, error))) {
    backend_.reset();
    return;
  }
  input_only_in_graphics_ = video.input_only_in_graphics;
  mouse.present = settings.mouse && backend_->has_mouse();
  if (!video.plays_input && (playing || input_record_.on()))
    session_ = std::make_unique<Session>(*this, *backend_, playing ? &played_ : nullptr, source);
}

bool Kit::start_outputs(const Settings &settings, const std::vector<outputs::Named> &files,
                        std::string *error) {
  if (!outputs::check_distinct(files, settings.frames, error)) return false;
  // The window's keys name their files as they go; never one of these.
  outputs::reserve(files);
  // The trace is written where it is, as a stream that can be read while
  // the run goes; the recording replaces its file whole.
  auto writable = [&](const char *name, const std::string &path, bool in_place) {
    std::string why;
    if (path.empty() || outputs::check_writable(path, in_place, &why)) return true;
    *error = name + printable(path) + ": " + why;
    return false;
  };
  if (!writable("KIT_TRACE=", settings.trace, true) ||
      !writable("KIT_RECORD=", settings.record, false) ||
      !writable("KIT_INPUT_RECORD=", settings.input_record, false) ||
      !writable("KIT_SOUND_RECORD=", settings.sound_record, false))
    return false;

  // Then the outputs: the recordings (under temporary names until they are
  // whole); the back-end's own and the trace follow.
  if (!settings.record.empty() && !recordings_.start(settings.record, error)) return false;
  if (!settings.input_record.empty() &&
      !input_record_.start(settings.input_record, script_header(settings), error)) {
    recordings_.drop();
    return false;
  }
  if (!settings.sound_record.empty() && !speaker.record.start(settings.sound_record, error)) {
    recordings_.drop();
    input_record_.drop();
    return false;
  }
  return true;
}

Kit::~Kit() { shutdown(); }

void Kit::shutdown() {
  finishing_ = true;
  if (backend_) {
    input_record_.finish(now(), ending.empty() ? "the program ended" : ending);
    recordings_.finish();
    speaker.record.finish(now());
    backend_->shutdown();
  } else {
    recordings_.drop();  // refused before it ran: no word, and no file
    input_record_.drop();
    speaker.record.drop();
  }
  trace_.close();
}

void Kit::set_mode(int mode) {
  const bool was_graphics = adapter.mode().graphics;
  if (!adapter.set_mode(mode)) return;
  // The mode set resets the mouse driver's record as well.
  mouse.initialised = false;
  mouse.shown = false;
  pointer_changed();
  recordings_.record_screen();
  const bool graphics = adapter.mode().graphics;
  if (graphics) backend_->enter_graphics(adapter.mode().width, adapter.mode().height);
  else if (was_graphics) backend_->leave_graphics();
}

std::string Kit::script_header(const Settings &settings) const {
  const std::string where = std::string(" on ") +
                            (settings.video ? *settings.video : default_backend()).place;
  const char *adapter_name = settings.adapter == AdapterKind::ega   ? "ega"
                             : settings.adapter == AdapterKind::cga ? "cga"
                                                                    : "vga";
  std::string header = "# input script recorded from " + printable(program_name()) + where +
                       ", KIT_ADAPTER=" + adapter_name + (settings.mouse ? "" : " KIT_MOUSE=none");
  if (!settings.input.empty()) header += " KIT_INPUT=" + printable(settings.input);
  header +=
      "\n# each event at the kit's tick (18.2 a second) at which the program took it in; "
      "replay with KIT_VIDEO=headless KIT_INPUT=this-file\n";
  return header;
}

Picture Kit::picture() const {
  Picture p;
  const ModeInfo &m = adapter.mode();
  if (!m.graphics) return p;
  p.pixels = adapter.page_data(adapter.visual());
  p.row_stamps = adapter.row_stamps(adapter.visual());
  p.block_stamps = adapter.block_stamps(adapter.visual());
  p.width = m.width;
  p.height = m.height;
  p.palette = adapter.palette();
  p.colours = m.colours;
  p.pointer_shown = mouse.initialised && mouse.shown;
  p.pointer_x = mouse.x;
  p.pointer_y = mouse.y;
  return p;
}

const char *Kit::program_name() const { return platform::program_name(); }

void Kit::end_if_signalled() {
  if (signals::pending()) signals::end_by_signal();
}

void Kit::poll() {
  // As in a wait, for a program that polls and never waits; once a tick,
  // since a program may poll millions of times a second.
  static int64_t flushed_tick = -1;
  if (trace_.on() && clock::tick_at(now()) != flushed_tick) {
    flushed_tick = clock::tick_at(now());
    trace_.flush();
  }
  if (session_) session_->poll();
  else backend_->poll();
  end_if_signalled();
}

void Kit::poll_for_input() {
  poll();
  if (input_can_come()) return;
  // The clock is read now and then: a spinning program polls millions of
  // times a second.
  constexpr unsigned kPollsBetweenLooks = 256;
  constexpr Nanos kSecond = 1'000'000'000;
  // The back-end's clock: the kit's own may stand still while it polls.
  if (polling_since_ < 0) {
    polling_since_ = backend_->now();
    polls_ = 0;
  } else if (++polls_ % kPollsBetweenLooks == 0 && backend_->now() - polling_since_ >= kSecond) {
    end_without_input("polls for a keystroke without pausing");
  }
}

bool Kit::can_show_graphics() {
  std::string why;
  if (backend_->can_show_graphics(&why)) return true;
  if (no_window_.empty()) {
    no_window_ = why.empty() ? "no reason given" : why;
    std::fprintf(stderr,
                 "kit: no window can be opened (%s); set KIT_VIDEO=headless to run without one\n",
                 no_window_.c_str());
  }
  return false;
}

bool Kit::input_can_come() const { return !input_only_in_graphics_ || adapter.mode().graphics; }

void Kit::end_without_input(const char *doing) {
  // Why no window can be opened was said once already, when the program
  // asked for a graphics mode.
  std::fprintf(stderr,
               "kit: the program %s, but no window is open to take one (%s); ending it with "
               "status %d\n",
               doing, no_window_.empty() ? "a text mode is in force" : "no window can be opened",
               kExitNoInput);
  ending = std::string("the program ") + doing + " and no window is open to take one";
  signals::end_with_status(kExitNoInput);
}

platform::WakeHandle Kit::wake_handle() const { return signals::wake_handle(); }

bool Kit::interrupted() const { return signals::pending() != 0; }

void Kit::display_lost(const std::string &why) {
  // Lost while the run is being finished (the window closing at the end):
  // the exit handlers are running, or the ending has begun, so exit() may
  // not be called again; the run ends here, without another word.
  if (finishing_ || g_exiting) {
    std::fflush(nullptr);
    std::_Exit(kExitDisplayLost);
  }
  std::fprintf(stderr, "kit: the display was lost (%s); ending with status %d\n", why.c_str(),
               kExitDisplayLost);
  ending = "the display was lost: " + why;
  // Lost while the kit was still starting (the window back-end's start is
  // part of it): the exit hook does not know this kit yet.
  if (g_kit != this) {
    trace_event(ending);
    trace_.flush();
  }
  signals::end_with_status(kExitDisplayLost);
}

void Kit::window_closed() {
  trace_event("the window was closed");
  // The window is released before the exit handlers run, as at the end of
  // any run; the trace's last line and the recordings follow there.
  finishing_ = true;
  if (backend_) backend_->shutdown();
  std::exit(0);
}

void Kit::input_ended(const std::string &what) {
  std::fprintf(stderr, "kit: %s (tick %.3f); ending it with status %d\n", what.c_str(),
               clock::ticks_real(now()), kExitScriptEnded);
  end_run(kExitScriptEnded, what);
}

void Kit::output_failed(const std::string &what) { kit::output_failed(what); }

void Kit::trace_event(const std::string &text) {
  if (trace_.on()) trace_.event(now(), text);
}

Kit &instance() {
  if (!g_kit) {
    // First: a signal while the kit starts (the window back-end's start takes
    // a while) is the kit's to handle, and the signals' exit handler must be
    // registered before install()'s so that it runs after it.
    signals::install();
    signals::on_ending_outside(finish_run);
    watch_png_writes(signals::writing);
    const signals::InKit starting;
    Settings settings;
    std::string error;
    if (!read_settings(&settings, &error)) {
      std::fprintf(stderr, "kit: %s\n", error.c_str());
      std::exit(kExitBadSetting);
    }
    auto k = std::make_unique<Kit>(settings, &error);
    if (!k->ok()) {
      std::fprintf(stderr, "kit: %s\n", error.c_str());
      std::exit(kExitBadSetting);
    }
    install(std::move(k));
  }
  return *g_kit;
}

void install(std::unique_ptr<Kit> k) {
  static bool hooked = false;
  if (!hooked) {
    std::atexit(exit_hook);
    hooked = true;
  }
  delete g_kit;
  g_kit = k.release();
}

}  // namespace kit
