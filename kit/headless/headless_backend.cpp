// The headless back-end: a virtual clock that moves only while the program
// waits, input from a script, pictures written to files. A whole run takes
// milliseconds and gives the same frames every time.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "clock.h"
#include "png_write.h"
#include "script.h"

namespace kit {

namespace {

// Once the script has no event left, a program may run on this long before
// it is taken to be waiting for input that will never come.
constexpr int64_t kIdleTicks = 1000;
// Polls in a row without a wait: a program that spins on fg_intkey. Its
// virtual clock would never move, so it is moved to the next event.
constexpr int kSpinLimit = 100000;

// Beside the frames: each one's file, the tick it was presented at and that
// time in milliseconds, so that other tools can put the motion back together.
constexpr const char *kFrameIndex = "index.txt";

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Host &host, std::vector<ScriptEvent> events, std::string frames, FILE *index)
      : host_(host), events_(std::move(events)), frames_(std::move(frames)), index_(index) {
    if (!events_.empty()) last_at_ = events_.back().at;
  }
  ~HeadlessBackend() override { shutdown(); }

  bool can_show_graphics(std::string *) override { return true; }
  bool has_mouse() override { return true; }
  void enter_graphics(int, int) override {}
  void leave_graphics() override {}
  Nanos now() override { return now_; }
  void pointer_moved_by_program(int, int) override {}
  void shutdown() override {
    if (index_ && std::fclose(index_) != 0)
      std::fprintf(stderr, "kit: KIT_FRAMES: %s: %s\n", kFrameIndex, std::strerror(errno));
    index_ = nullptr;
  }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    spins_ = 0;
    present_if_changed();
    while (next_ < events_.size() && events_[next_].at <= deadline) {
      const ScriptEvent &e = events_[next_++];
      if (e.at > now_) now_ = e.at;
      if (deliver(e) && wake_on_input) return;
    }
    if (deadline == kForever) end("the program waits for input");
    if (next_ == events_.size() && deadline > last_at_ + clock::start_of_tick(kIdleTicks))
      end("the program has run on for " + std::to_string(kIdleTicks) +
          " ticks after the last event without ending");
    if (deadline > now_) now_ = deadline;
  }

  void poll() override {
    while (next_ < events_.size() && events_[next_].at <= now_) deliver(events_[next_++]);
    if (++spins_ < kSpinLimit) return;
    spins_ = 0;
    if (next_ == events_.size()) end("the program polls for input without waiting");
    now_ = events_[next_].at;
  }

 private:
  // Applies an event; true for input (a keystroke or mouse motion).
  bool deliver(const ScriptEvent &e) {
    switch (e.kind) {
      case ScriptEvent::Kind::key:
        host_.keystroke(e.key, e.aux);
        host_.trace_event("key " + std::to_string(e.key) + " " + std::to_string(e.aux));
        return true;
      case ScriptEvent::Kind::mouse:
        host_.mouse_moved(e.x, e.y);
        host_.mouse_buttons(e.buttons);
        host_.trace_event("mouse " + std::to_string(e.x) + " " + std::to_string(e.y) + " " +
                          std::to_string(e.buttons));
        return true;
      case ScriptEvent::Kind::shot: {
        std::string error;
        if (write_png(e.file, host_.picture(), &error))
          host_.trace_event("shot " + e.file);
        else
          std::fprintf(stderr, "kit: input line %d: no shot written: %s\n", e.line, error.c_str());
        return false;
      }
    }
    return false;
  }

  void present_if_changed() {
    const uint64_t version = host_.picture_version();
    if (version == presented_) return;
    presented_ = version;
    const Picture p = host_.picture();
    if (!p.pixels) return;
    ++frames_presented_;
    host_.trace_event("frame " + std::to_string(frames_presented_));
    if (!frames_.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%05d.png", frames_presented_);
      std::string error;
      if (!write_png(frames_ + name, p, &error))
        std::fprintf(stderr, "kit: KIT_FRAMES: %s\n", error.c_str());
      if (index_)
        std::fprintf(index_, "%s %.3f %.3f\n", name + 1, clock::ticks_real(now_), now_ / 1e6);
    }
  }

  [[noreturn]] void end(const std::string &why) {
    std::fprintf(stderr,
                 "kit: the input script has no more events and %s (tick %.3f); ending it with "
                 "status %d\n",
                 why.c_str(), clock::ticks_real(now_), kExitScriptEnded);
    std::exit(kExitScriptEnded);
  }

  Host &host_;
  std::vector<ScriptEvent> events_;
  std::string frames_;
  FILE *index_;
  size_t next_ = 0;
  Nanos now_ = 0;
  Nanos last_at_ = 0;
  uint64_t presented_ = 0;
  int frames_presented_ = 0;
  int spins_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(Host &host, const std::string &script,
                                               const std::string &source,
                                               const std::string &frames_dir, std::string *error) {
  std::vector<ScriptEvent> events;
  if (!parse_script(script, source, &events, error)) return nullptr;
  FILE *index = nullptr;
  if (!frames_dir.empty()) {
    const std::string path = frames_dir + "/" + kFrameIndex;
    index = std::fopen(path.c_str(), "w");
    if (!index) {
      *error = "KIT_FRAMES=" + frames_dir + ": cannot write " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    std::fprintf(index, "# file tick ms\n");
  }
  return std::make_unique<HeadlessBackend>(host, std::move(events), frames_dir, index);
}

}  // namespace kit
