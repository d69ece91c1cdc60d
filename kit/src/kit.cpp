#include "kit.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "backend/scale.h"
#include "core/clock.h"
#include "outputs.h"
#include "printable.h"
#include "signals.h"

namespace kit {

namespace {

Kit *g_kit = nullptr;
Call *g_open_call = nullptr;  // the innermost kit call in progress

const char *env(const char *name) {
  const char *v = std::getenv(name);
  return v ? v : "";
}

bool g_exiting = false;     // the exit hook runs, or has run: the kit has ended
std::string g_late_failure;  // what could not be written while it ran

void exit_hook() {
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
    // it, and exit() may not be called again from here.
    std::fprintf(stderr, "kit: %s; ending the program with status %d\n", g_late_failure.c_str(),
                 kExitOutputFailed);
    std::fflush(nullptr);
    std::_Exit(kExitOutputFailed);
  }
}

}  // namespace

bool ended(const char *call) {
  if (!g_exiting) return false;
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
  signals::end_with_status(kExitOutputFailed);
}

bool read_settings(Settings *out, std::string *error) {
  Settings s;
  const std::string video = env("KIT_VIDEO");
  if (video == "headless") {
    s.headless = true;
  } else if (!video.empty() && video != "window") {
    *error = "KIT_VIDEO=" + printable(video) + " is not a back-end: use headless or window";
    return false;
  }
  const std::string adapter = env("KIT_ADAPTER");
  if (adapter.empty() || adapter == "vga") {
    s.adapter = AdapterKind::vga;
  } else if (adapter == "ega") {
    s.adapter = AdapterKind::ega;
  } else if (adapter == "cga") {
    s.adapter = AdapterKind::cga;
  } else {
    *error = "KIT_ADAPTER=" + printable(adapter) + " is not an adapter: use vga, ega or cga";
    return false;
  }
  const std::string mouse = env("KIT_MOUSE");
  if (mouse == "none") {
    s.mouse = false;
  } else if (!mouse.empty()) {
    *error = "KIT_MOUSE=" + printable(mouse) + " is not understood: use none, or leave it unset";
    return false;
  }
  s.input = env("KIT_INPUT");
  s.trace = env("KIT_TRACE");
  s.frames = env("KIT_FRAMES");
  s.record = env("KIT_RECORD");
  const std::string size = env("KIT_RECORD_SIZE");
  if (size == "1:1") {
    s.record_shape = record::Shape::pixels;
  } else if (!size.empty() && size != "4:3") {
    *error = "KIT_RECORD_SIZE=" + printable(size) +
             " is not a size: use 4:3 (the screen's shape, 640x480) or 1:1 (the mode's pixels)";
    return false;
  }
  const std::string scale = env("KIT_SCALE");
  if (!scale.empty()) {
    const std::optional<Scaling> scaling = scale::parse(scale);
    if (!scaling) {
      *error = "KIT_SCALE=" + printable(scale) + " is not a scaling: use sharp, exact or whole";
      return false;
    }
    s.scaling = *scaling;
  }
  if (!s.headless && (!s.input.empty() || !s.frames.empty())) {
    *error = "KIT_INPUT and KIT_FRAMES need KIT_VIDEO=headless";
    return false;
  }
  *out = s;
  return true;
}

namespace {

// Reads the input script whole, refusing a folder and anything longer than
// kMaxScriptBytes (a device such as /dev/zero included) before it can fill
// the memory.
bool read_script(const std::string &path, std::string *text, std::string *error) {
  const std::string name = "KIT_INPUT=" + printable(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = name + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    *error = name + ": " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *error = name + ": is a directory, not an input script";
    ok = false;
  }
  const std::string too_long = name + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                               " MB, the most an input script may hold";
  if (ok && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) {
    *error = too_long;
    ok = false;
  }
  if (ok) {
    text->clear();
    if (S_ISREG(st.st_mode)) text->reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = name + ": " + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      if (text->size() + static_cast<size_t>(n) > kMaxScriptBytes) {
        *error = too_long;
        ok = false;
        break;
      }
      text->append(chunk, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

Kit::Kit(const Settings &settings, std::string *error)
    : adapter(settings.adapter), trace_path_(settings.trace), record_shape_(settings.record_shape),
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
  std::unique_ptr<Backend> backend;
  if (settings.headless) {
    try {
      std::string script = settings.input_text, source = "input script";
      if (!settings.input.empty()) {
        if (!read_script(settings.input, &script, error)) return;
        source = settings.input;
      }
      backend = make_headless_backend(*this, script, source, settings.frames, &files, error);
    } catch (const std::bad_alloc &) {
      *error = "not enough memory to read the input script";
      return;
    }
    if (!backend) return;
  }
  if (!outputs::check_distinct(files, settings.headless ? settings.frames : "", error)) return;
  // The trace is written where it is, as a stream that can be read while
  // the run goes; the recording replaces its file whole.
  auto writable = [&](const char *name, const std::string &path, bool in_place) {
    std::string why;
    if (path.empty() || outputs::check_writable(path, in_place, &why)) return true;
    *error = name + printable(path) + ": " + why;
    return false;
  };
  if (!writable("KIT_TRACE=", settings.trace, true) ||
      !writable("KIT_RECORD=", settings.record, false))
    return;

  // Then the outputs: the recording (under a temporary name until it is
  // whole), the frame index and last the trace.
  if (!settings.record.empty()) {
    recording_ = record::GifRecorder::create(settings.record, record_shape_, scaling_, error);
    if (!recording_) {
      *error = "KIT_RECORD=" + *error;
      return;
    }
  }
  if (backend && !start_headless_outputs(*backend, error)) return;
  if (!settings.trace.empty()) {
    trace_ = std::fopen(settings.trace.c_str(), "w");
    if (!trace_) {
      *error = "KIT_TRACE=" + printable(settings.trace) + ": " + std::strerror(errno);
      return;
    }
  }
#ifdef KIT_WEB
  backend_ = settings.headless ? std::move(backend) : make_web_backend(*this);
#else
  backend_ = settings.headless ? std::move(backend) : make_window_backend(*this);
  window_ = !settings.headless;
#endif
  if (backend_) mouse.present = settings.mouse && backend_->has_mouse();
}

Kit::~Kit() { shutdown(); }

void Kit::shutdown() {
  finish_recordings();
  if (backend_) backend_->shutdown();
  if (trace_) {
    const bool written = std::fclose(trace_) == 0;
    trace_ = nullptr;
    if (!written) output_failed("KIT_TRACE=" + printable(trace_path_) + ": " + std::strerror(errno));
  }
}

// A failed write leaves the trace cut short: it is closed without another
// word and the run ends, since what follows could not be traced either.
void Kit::trace_failed() {
  const int failure = errno;
  std::fclose(trace_);
  trace_ = nullptr;
  output_failed("KIT_TRACE=" + printable(trace_path_) + ": " + std::strerror(failure));
}

void Kit::set_mode(int mode) {
  const bool was_graphics = adapter.mode().graphics;
  if (!adapter.set_mode(mode)) return;
  // The mode set resets the mouse driver's record as well.
  mouse.initialised = false;
  mouse.shown = false;
  pointer_changed();
  record_screen();
  const bool graphics = adapter.mode().graphics;
  if (graphics)
    backend_->enter_graphics(adapter.mode().width, adapter.mode().height);
  else if (was_graphics)
    backend_->leave_graphics();
}

Picture Kit::picture() const {
  Picture p;
  const ModeInfo &m = adapter.mode();
  if (!m.graphics) return p;
  p.pixels = adapter.page_data(adapter.visual());
  p.row_stamps = adapter.row_stamps(adapter.visual());
  p.width = m.width;
  p.height = m.height;
  p.palette = adapter.palette();
  p.colours = m.colours;
  p.pointer_shown = mouse.initialised && mouse.shown;
  p.pointer_x = mouse.x;
  p.pointer_y = mouse.y;
  return p;
}

const char *Kit::program_name() const { return program_invocation_short_name; }

void Kit::keystroke(uint8_t key, uint8_t aux) { keys.push({key, aux}); }

void Kit::mouse_moved(int x, int y) {
  x = std::clamp(x, 0, adapter.max_x());
  y = std::clamp(y, 0, adapter.max_y());
  if (x == mouse.x && y == mouse.y) return;
  mouse.x = x;
  mouse.y = y;
  if (mouse.shown) {
    pointer_changed();
    record_screen();  // the pointer moves in the recording when it moves
  }
}

void Kit::mouse_buttons(int buttons) { mouse.buttons = buttons; }

void Kit::record_screen() {
  if (!recording_ && !key_recording_) return;
  const uint64_t version = picture_version();
  if (version == recorded_version_) return;
  recorded_version_ = version;
  const Picture pic = picture();
  const Nanos t = now();
  if (recording_) {
    recording_->sample(pic, t);
    if (!recording_->error().empty()) {
      const std::string why = recording_->error();
      std::string ignored;
      recording_->finish(t, &ignored);
      recording_.reset();
      output_failed("KIT_RECORD=" + why);
    }
  }
  if (key_recording_) {
    key_recording_->sample(pic, t);
    if (!key_recording_->error().empty()) stop_key_recording(t);
  }
}

namespace {

// What a finished recording says about itself.
std::string recording_summary(const record::GifRecorder &r) {
  char text[96];
  std::snprintf(text, sizeof text, "%d frames, %.2f s", r.frames_written(),
                r.written_centiseconds() / 100.0);
  return text;
}

}  // namespace

void Kit::finish_recordings() {
  if (!backend_) {
    // Refused before it ran: the recordings go without a word (and leave no file).
    recording_.reset();
    key_recording_.reset();
    return;
  }
  const Nanos t = now();
  if (recording_) {
    std::string error;
    const bool recorded = recording_->finish(t, &error);
    const bool empty = recording_->showed_nothing();
    const std::string path = recording_->path();
    recording_.reset();
    if (!recorded)
      output_failed("KIT_RECORD=" + error);
    else if (empty)
      std::fprintf(stderr, "kit: KIT_RECORD=%s: not written: the program showed no graphics screen\n",
                   printable(path).c_str());
  }
  if (key_recording_) stop_key_recording(t);
}

bool Kit::stop_key_recording(Nanos t) {
  const std::string me = printable(program_name());
  const std::string path = key_recording_->path();
  std::string error;
  const bool finished = key_recording_->finish(t, &error);
  const bool written = finished && !key_recording_->showed_nothing();
  if (written) {
    std::fprintf(stderr, "%s: recording written to %s (%s)\n", me.c_str(), printable(path).c_str(),
                 recording_summary(*key_recording_).c_str());
  } else {
    std::remove(path.c_str());  // the name was taken for this recording alone
    if (finished)
      std::fprintf(stderr, "%s: recording %s not written: the program showed no graphics screen\n",
                   me.c_str(), printable(path).c_str());
    else
      std::fprintf(stderr, "%s: recording not written: %s\n", me.c_str(), error.c_str());
  }
  key_recording_.reset();
  return written;
}

void Kit::save_screenshot() {
  std::string path, error = "no graphics mode is in force";
  const Picture pic = picture();
  const std::string me = printable(program_name());
  if (pic.pixels && record::create_new_file(program_name(), ".png", &path, &error)) {
    if (record::write_screenshot(path, pic, record_shape_, scaling_, &error)) {
      std::fprintf(stderr, "%s: screenshot written to %s\n", me.c_str(), printable(path).c_str());
      std::string line = "screenshot ";
      escape_into(line, path);
      trace_event(line);
      return;
    }
    std::remove(path.c_str());  // the name was taken for this screenshot alone
    error = printable(path) + ": " + error;
  }
  std::fprintf(stderr, "%s: no screenshot written: %s\n", me.c_str(), error.c_str());
}

void Kit::toggle_recording() {
  if (key_recording_) {
    const std::string path = key_recording_->path();
    if (stop_key_recording(now())) {
      std::string line = "recording written to ";
      escape_into(line, path);
      trace_event(line);
    }
    return;
  }
  const std::string me = printable(program_name());
  std::string path, error;
  if (record::create_new_file(program_name(), ".gif", &path, &error)) {
    key_recording_ = record::GifRecorder::create(path, record_shape_, scaling_, &error);
    if (!key_recording_) std::remove(path.c_str());  // the name was taken for it alone
  }
  if (!key_recording_) {
    std::fprintf(stderr, "%s: cannot record: %s\n", me.c_str(), error.c_str());
    return;
  }
  std::fprintf(stderr, "%s: recording to %s\n", me.c_str(), printable(path).c_str());
  std::string line = "recording to ";
  escape_into(line, path);
  trace_event(line);
  key_recording_->sample(picture(), now());
}

void Kit::end_if_signalled() {
  if (signals::pending()) signals::end_by_signal();
}

void Kit::poll() {
  backend_->poll();
  end_if_signalled();
}

void Kit::poll_for_input() {
  poll();
  if (input_can_come()) return;
  // The clock is read now and then: a spinning program polls millions of
  // times a second.
  constexpr unsigned kPollsBetweenLooks = 256;
  constexpr Nanos kSecond = 1'000'000'000;
  if (polling_since_ < 0) {
    polling_since_ = now();
    polls_ = 0;
  } else if (++polls_ % kPollsBetweenLooks == 0 && now() - polling_since_ >= kSecond) {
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

bool Kit::input_can_come() const { return !window_ || adapter.mode().graphics; }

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

int Kit::wake_fd() const { return signals::wake_fd(); }

bool Kit::interrupted() const { return signals::pending() != 0; }

void Kit::display_lost(const std::string &why) {
  std::fprintf(stderr, "kit: the display was lost (%s); ending with status %d\n", why.c_str(),
               kExitDisplayLost);
  ending = "the display was lost: " + why;
  // Lost while the kit was still starting (the window back-end's start is
  // part of it): the exit hook does not know this kit yet.
  if (g_kit != this) {
    trace_event(ending);
    if (trace_) std::fflush(trace_);
  }
  signals::end_with_status(kExitDisplayLost);
}

void Kit::trace_raw(const std::string &line) {
  if (!trace_) return;
  if (std::fputs(line.c_str(), trace_) < 0 || std::fputc('\n', trace_) == EOF) trace_failed();
}

void Kit::trace_event(const std::string &text) {
  if (!trace_) return;
  if (std::fprintf(trace_, "%.3f # %s\n", clock::ticks_real(now()), text.c_str()) < 0)
    trace_failed();
}

Kit &instance() {
  if (!g_kit) {
    // First: a signal while the kit starts (the window back-end's start takes
    // a while) is the kit's to handle, and the signals' exit handler must be
    // registered before install()'s so that it runs after it.
    signals::install();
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

Call::Call(Kit &k, const char *name) : kit_(k), on_(k.tracing()), outer_(g_open_call) {
  // A signal that came while the program was busy outside the kit ends it
  // here, between two calls.
  if (signals::pending()) signals::end_by_signal();
  if (on_) {
    char tick[32];
    std::snprintf(tick, sizeof tick, "%.3f ", clock::ticks_real(k.now()));
    text_ = tick;
    text_ += name;
    text_ += '(';
  }
  g_open_call = this;
}

Call::~Call() {
  g_open_call = outer_;
  if (!on_) return;
  if (!closed_) text_ += ')';
  kit_.trace_raw(text_);
}

void Call::flush_open_call() {
  for (Call *c = g_open_call; c; c = c->outer_)
    if (c->on_) {
      c->kit_.trace_raw(c->text_ + (c->closed_ ? "" : ")") + " ended the program");
      c->on_ = false;
    }
  g_open_call = nullptr;
}

void Call::put(const char *s) {
  if (!s) {
    text_ += "NULL";
    return;
  }
  text_ += '"';
  escape_into(text_, s, true);
  text_ += '"';
}

void Call::put(Text t) {
  if (!t.data) {
    text_ += "NULL";
    return;
  }
  // The characters the call draws: up to its length or a NUL, whichever
  // comes first; the text need not be NUL-terminated.
  size_t n = 0;
  while (static_cast<long long>(n) < t.length && t.data[n] != '\0') ++n;
  text_ += '"';
  escape_into(text_, std::string_view(t.data, n), true);
  text_ += '"';
}

void Call::put(Bytes b) {
  if (!b.data) {
    text_ += "NULL";
    return;
  }
  // Two hexadecimal digits a byte, a blank between: a bitmap may hold tens
  // of kilobytes, too many for a formatted print each.
  static constexpr char kHex[] = "0123456789ABCDEF";
  const size_t start = text_.size();
  text_.resize(start + (b.size ? b.size * 3 - 1 : 0));
  char *out = text_.data() + start;
  for (size_t i = 0; i < b.size; ++i) {
    if (i) *out++ = ' ';
    *out++ = kHex[b.data[i] >> 4];
    *out++ = kHex[b.data[i] & 15];
  }
}

}  // namespace kit
