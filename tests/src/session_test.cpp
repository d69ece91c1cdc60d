// The kit's clock in a window whose input is recorded or played (session.h):
// when the input the window takes in reaches the program, and where the
// clock stands then, on a window of its own whose real clock the test moves.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/script.h"
#include "core/clock.h"
#include "kit.h"
#include "session.h"
#include "testing.h"

namespace {

using kit::Nanos;
constexpr Nanos kMs = 1'000'000;

// A window: its clock is `real`, which a wait moves to its deadline; keys
// come in a wait at their real times, or in a poll by the poll's number.
class Window final : public kit::Backend {
 public:
  struct Key {
    Nanos at = -1;  // in a wait, at this real time
    int poll = -1;  // or in the poll of this number (from 1)
    uint8_t key = 0;
  };
  std::vector<Key> keys;
  kit::Session *session = nullptr;
  Nanos real = 0;
  int polls = 0;

  bool can_show_graphics(std::string *) override { return true; }
  bool has_mouse() override { return true; }
  void enter_graphics(int, int) override {}
  void leave_graphics() override {}
  Nanos now() override { return real; }
  void wait_until(Nanos deadline, bool wake) override {
    for (const Key &k : keys) {
      if (k.at < real || k.at > deadline || k.at < 0) continue;
      real = k.at;
      come(k.key);
      // The window's drain hands on all that came together.
      for (const Key &other : keys)
        if (&other != &k && other.at == k.at) come(other.key);
      if (wake) return;
      break;
    }
    if (deadline != kit::kForever && real < deadline) real = deadline;
  }
  void poll() override {
    ++polls;
    for (const Key &k : keys)
      if (k.poll == polls) come(k.key);
  }
  void pointer_moved_by_program(int, int) override {}
  void shutdown() override {}

 private:
  void come(uint8_t key) {
    kit::Input in;
    in.key = key;
    session->came(in);
  }
};

struct Live {
  Window window;
  kit::Kit &kit;
  kit::Session session;
  explicit Live(std::vector<Window::Key> keys)
      : kit((kit::testing::start_headless(), kit::instance())), session(kit, window, nullptr, "") {
    window.keys = std::move(keys);
    window.session = &session;
  }
  int keys() { return kit.keys.size(); }
};

TEST(Session, AWaitThatInputEndsStopsAtTheFirstAndHoldsWhatCameWithIt) {
  Live run({{.at = 10 * kMs, .key = 'a'}, {.at = 10 * kMs, .key = 'b'}});
  run.window.real = 2 * kMs;
  run.session.wait_until(kit::kForever, true);
  EXPECT_EQ(run.session.now(), 10 * kMs);  // the real time the key came
  EXPECT_EQ(run.keys(), 1);
  run.session.poll();  // the next call takes in the rest, at the same time
  EXPECT_EQ(run.keys(), 2);
  EXPECT_EQ(run.session.now(), 10 * kMs);
}

TEST(Session, AnInputLateInARunOfPollsWaitsForTheNextWait) {
  Live run({{.poll = 1, .key = 'a'}, {.poll = 2, .key = 'b'}});
  const Nanos tick1 = kit::clock::start_of_tick(1), tick2 = kit::clock::start_of_tick(2);
  run.session.wait_until(tick1, false);
  run.window.real += 3 * kMs;           // the program draws; the real clock runs on
  EXPECT_EQ(run.session.now(), tick1);  // the deadline, not the real time
  // The wait took in what was due at its deadline, as a replay's wait
  // does, so even the first poll after it holds what comes: a replay
  // delivers it in the next wait, after the waiting call's trace line.
  run.session.poll();
  EXPECT_EQ(run.keys(), 0);
  run.session.poll();
  run.session.poll();
  EXPECT_EQ(run.keys(), 0);
  run.session.wait_until(tick2, false);
  EXPECT_EQ(run.keys(), 2);
  EXPECT_EQ(run.session.now(), tick2);
}

TEST(Session, ARunOfPollsMovesTheClockToWhatCameOrByANanosecond) {
  Live run({{.poll = 5, .key = 'a'}});
  run.session.wait_until(kit::clock::start_of_tick(1), false);
  run.session.poll();
  const Nanos start = run.session.now();
  run.window.real = start + 7 * kMs;  // when the key comes
  for (int i = 1; i < kit::kSpinLimit; ++i) run.session.poll();
  EXPECT_EQ(run.keys(), 0);
  EXPECT_EQ(run.session.now(), start + 7 * kMs);  // moved to it at the end of the run
  run.session.poll();
  EXPECT_EQ(run.keys(), 1);  // and the next poll takes it in
  for (int i = 1; i < kit::kSpinLimit; ++i) run.session.poll();
  // Nothing came: the clock moves by a nanosecond, to an input that changes
  // nothing, as a replay's clock moves to its next event.
  EXPECT_EQ(run.session.now(), start + 7 * kMs + 1);
  EXPECT_EQ(run.keys(), 1);
}

}  // namespace
