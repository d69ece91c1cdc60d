// A build without the window back-end: a display that can show no graphics
// mode, so that fg_testmode answers 0 and a program takes its own path for a
// missing mode, as it would on a machine without the adapter.
#include <chrono>
#include <thread>

#include "backend.h"

namespace kit {

namespace {

class NoWindow final : public Backend {
 public:
  bool can_show_graphics(std::string *why) override {
    *why = "this build has no window back-end";
    return false;
  }
  bool has_mouse() override { return false; }
  void enter_graphics(int, int) override {}
  void leave_graphics() override {}
  Nanos now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count();
  }
  // Nothing can deliver input here, so a wait for input alone would never end.
  void wait_until(Nanos deadline, bool) override {
    if (deadline != kForever) std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(deadline));
  }
  void poll() override {}
  void pointer_moved_by_program(int, int) override {}
  void shutdown() override {}

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(Host &) { return std::make_unique<NoWindow>(); }

}  // namespace kit
