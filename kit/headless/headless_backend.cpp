// The headless back-end: a virtual clock that moves only while the program
// waits, input from a script, pictures written to files. A whole run takes
// milliseconds and gives the same frames every time.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/backend.h"
#include "backend/backends.h"
#include "base/outputs.h"
#include "base/png_write.h"
#include "base/printable.h"
#include "base/script.h"
#include "core/clock.h"
#include "platform/platform.h"

namespace kit {

namespace {

// Once the script has no event left, a program may run on this long before
// it is taken to be waiting for input that will never come.
constexpr int64_t kIdleTicks = 1000;

// Beside the frames: each one's file, the tick it was presented at and that
// time in milliseconds, so that other tools can put the motion back together.
constexpr const char *kFrameIndex = "index.txt";

// The page of a picture, without the pointer, as shots and frames hold it.
IndexedImage page_of(const Picture &p) {
  return {p.pixels, p.width, p.height, p.palette, p.colours};
}

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Host &host, Script script, std::string source, std::string frames)
      : host_(host),
        script_(std::move(script)),
        events_(script_.events),
        source_(printable(source)),
        frames_(std::move(frames)) {
    if (!events_.empty()) last_at_ = events_.back().at;
  }
  ~HeadlessBackend() override { shutdown(); }

  // The frame index, opened only once every check of the run has passed,
  // so that a refused run leaves an older index as it was.
  bool open_index(std::string *error) {
    started_ = true;
    if (frames_.empty()) return true;
    const std::string path = frames_ + "/" + kFrameIndex;
    index_ = platform::open_file(path, "w");
    if (!index_) {
      *error = "KIT_FRAMES=" + printable(frames_) + ": cannot write " + printable(path) + ": " +
               std::strerror(errno);
      return false;
    }
    std::fprintf(index_, "# file tick ms\n");
    return true;
  }

  bool can_show_graphics(std::string *) override { return true; }
  bool has_mouse() override { return true; }
  void enter_graphics(int, int) override {}
  void leave_graphics() override {}
  Nanos now() override { return now_; }
  void pointer_moved_by_program(int, int) override {}
  // Shots the program ended before are named, so that a missing picture is
  // never a surprise.
  void shutdown() override {
    if (index_ && std::fclose(index_) != 0 && !failed_) {
      failed_ = true;
      host_.output_failed("KIT_FRAMES=" + printable(frames_) + ": " + kFrameIndex + ": " +
                          std::strerror(errno));
    }
    index_ = nullptr;
    // The failure was the one message; and a run refused before it started
    // says only why.
    if (failed_ || !started_) return;
    int unused = 0;
    for (size_t i = next_; i < events_.size(); ++i) {
      const ScriptEvent &e = events_[i];
      if (e.kind != ScriptEvent::Kind::shot) continue;
      if (++unused <= kUnusedShotsNamed)
        std::fprintf(stderr,
                     "kit: %s:%d: shot %s not written: the program ended at tick %.3f, before "
                     "it\n",
                     source_.c_str(), e.line, printable(script_.file(e)).c_str(),
                     clock::ticks_real(now_));
    }
    if (unused > kUnusedShotsNamed)
      std::fprintf(stderr, "kit: %s: and %d more shots not written\n", source_.c_str(),
                   unused - kUnusedShotsNamed);
    next_ = events_.size();
  }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    spins_ = 0;
    present_if_changed();
    // A signal is noticed between any two events: a long run of them at one
    // tick (a flood of motions, of shots) would otherwise hold the ending
    // off past its grace, and the trace and recording would be cut.
    while (next_ < events_.size() && events_[next_].at <= deadline) {
      const ScriptEvent &e = events_[next_++];
      if (e.at > now_) now_ = e.at;
      if (deliver(e) && wake_on_input) return;
      if (host_.interrupted()) return;
    }
    if (deadline == kForever) end("the program waits for input");
    if (next_ == events_.size() && deadline > last_at_ + clock::start_of_tick(kIdleTicks))
      end("the program has run on for " + std::to_string(kIdleTicks) + " ticks " +
          (events_.empty() ? "" : "after the last event ") + "without ending");
    if (deadline > now_) now_ = deadline;
  }

  void poll() override {
    while (next_ < events_.size() && events_[next_].at <= now_) {
      deliver(events_[next_++]);
      if (host_.interrupted()) return;
    }
    if (++spins_ < kSpinLimit) return;
    spins_ = 0;
    if (next_ == events_.size()) end("the program polls for input without waiting");
    now_ = events_[next_].at;
  }

 private:
  // Applies an event; true for input (a keystroke or mouse motion).
  bool deliver(const ScriptEvent &e) {
    switch (e.kind) {
      case ScriptEvent::Kind::key: host_.keystroke(e.key, e.aux); return true;
      case ScriptEvent::Kind::mouse: host_.mouse_event(e.x, e.y, e.buttons); return true;
      case ScriptEvent::Kind::hold:
      case ScriptEvent::Kind::release: {
        const int held = e.kind == ScriptEvent::Kind::hold ? held_ | e.buttons : held_ & ~e.buttons;
        if (held == held_) return false;
        held_ = held;
        host_.shift_flags(held_);
        return true;
      }
      case ScriptEvent::Kind::shot: {
        std::string error;
        const char *file = script_.file(e);
        if (!write_png(file, page_of(host_.picture()), &error)) {
          failed_ = true;
          host_.output_failed(source_ + ":" + std::to_string(e.line) + ": shot " + printable(file) +
                              ": " + error);
          return false;
        }
        std::string line = "shot ";
        escape_into(line, file);
        host_.trace_event(line);
        return false;
      }
    }
    return false;
  }

  // The frame the kit counted as this wait began (Host::frames), written
  // into KIT_FRAMES's folder.
  void present_if_changed() {
    if (host_.frames() == frames_presented_) return;
    frames_presented_ = host_.frames();
    const Picture p = host_.picture();
    if (!frames_.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%05d.png", frames_presented_);
      std::string error;
      if (!write_png(frames_ + name, page_of(p), &error)) {
        failed_ = true;
        host_.output_failed("KIT_FRAMES=" + printable(frames_) + ": " + (name + 1) + ": " + error);
        return;
      }
      if (index_ && std::fprintf(index_, "%s %.3f %.3f\n", name + 1, clock::ticks_real(now_),
                                 now_ / 1e6) < 0) {
        failed_ = true;
        host_.output_failed("KIT_FRAMES=" + printable(frames_) + ": " + kFrameIndex + ": " +
                            std::strerror(errno));
      }
    }
  }

  [[noreturn]] void end(const std::string &why) {
    host_.input_ended((source_.empty() ? "there is no input (KIT_INPUT is not set)"
                                       : "the input script has no more events") +
                      (" and " + why));
    std::abort();  // not reached: the Host ends the run
  }

  static constexpr int kUnusedShotsNamed = 5;

  Host &host_;
  Script script_;
  const std::vector<ScriptEvent> &events_;
  std::string source_;  // printable
  std::string frames_;
  FILE *index_ = nullptr;
  size_t next_ = 0;
  Nanos now_ = 0;
  Nanos last_at_ = 0;
  int frames_presented_ = 0;
  int spins_ = 0;
  int held_ = 0;          // the shift flags the script's holds and releases leave
  bool failed_ = false;   // a frame or shot could not be written
  bool started_ = false;  // every check passed and the outputs are open
};

// A folder files are written into: it must exist and take new files.
bool check_folder(const std::string &folder, std::string *why) {
  platform::FileInfo st;
  if (!platform::file_info(folder, &st)) {
    *why = errno == ENOENT ? "no such folder" : std::strerror(errno);
    return false;
  }
  if (st.kind != platform::FileInfo::Kind::folder) {
    *why = "not a folder";
    return false;
  }
  if (!platform::can_create_in(folder)) {
    *why = std::string("cannot write in it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// What can be known before the run about a shot's file: its folder takes
// files and the name is not a folder's.
bool check_shot(const char *file, std::string *last_folder, std::string *why) {
  platform::FileInfo st;
  if (platform::file_info(file, &st) && st.kind == platform::FileInfo::Kind::folder) {
    *why = "is a directory";
    return false;
  }
  const std::string path = file;
  const size_t slash = path.find_last_of(platform::kPathSeparators);
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  if (folder == *last_folder) return true;
  std::string about;
  if (!check_folder(folder, &about)) {
    *why = "its folder " + printable(folder) + ": " + about;
    return false;
  }
  *last_folder = std::move(folder);
  return true;
}

}  // namespace

// The headless back-end, on the input script's text (empty when the run has
// no input at all); KIT_FRAMES's folder, when given, receives every frame
// presented. The script's shots are checked with the run's other files, and
// the frame index is opened only once every check of the run has passed.
// The table of back-ends enters it (kit/CMakeLists.txt).
std::unique_ptr<Backend> make_headless_backend(Host &host, const BackendSetup &setup,
                                               std::string *error) {
  Script parsed;
  if (!parse_script(setup.script, setup.source, &parsed, error)) return nullptr;
  std::vector<outputs::Named> shots;
  std::string folder, why;
  for (const ScriptEvent &e : parsed.events) {
    if (e.kind != ScriptEvent::Kind::shot) continue;
    const std::string label = printable(setup.source) + ":" + std::to_string(e.line) + ": shot " +
                              printable(parsed.file(e));
    if (!check_shot(parsed.file(e), &folder, &why)) {
      *error = label + ": " + why;
      return nullptr;
    }
    shots.push_back({label, parsed.file(e), true});
  }
  if (!setup.frames.empty() && !check_folder(setup.frames, &why)) {
    *error = "KIT_FRAMES=" + printable(setup.frames) + ": " + why;
    return nullptr;
  }
  auto backend =
      std::make_unique<HeadlessBackend>(host, std::move(parsed), setup.source, setup.frames);
  if (!setup.outputs->start(shots, error) || !backend->open_index(error)) return nullptr;
  return backend;
}

}  // namespace kit
