#include "signals.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace kit::signals {

namespace {

// What the handler notes: lock-free atomics, which a signal handler may set
// and read. (Which signals end a run: platform::catch_ending_signals.)
std::atomic<int> g_pending{0};  // the signal that came
std::atomic<int> g_ending{0};   // the signal the process is ending by
std::atomic<int> g_status{0};   // or the status it is ending with
std::atomic<int> g_begun{0};    // an ending has begun
static_assert(std::atomic<int>::is_always_lock_free);
platform::WakeHandle g_wake = platform::kNoWake;
char g_partial[platform::kMaxPath];  // the file being written (see writing())
std::atomic<int> g_partial_set{0};

// The watcher (see signals.h). The handler wakes it by its own wake-up
// (platform::wake_watcher) rather than by the wake handle, which the event
// wait reads. Who ends the run is settled by two flags, each side setting
// its own before reading the other's (both sequentially consistent): the
// kit's code counts itself in g_in_kit, the watcher sets g_taken; at most
// one of them goes on.
std::atomic<int> g_in_kit{0};
std::atomic<bool> g_taken{false};
std::atomic<void (*)()> g_finish{nullptr};

// Removes the file being written, from anywhere (a handler included): the
// process is about to end before it is whole.
void drop_partial() {
  if (g_partial_set) platform::remove_now(g_partial);
  g_partial_set = 0;
}

// Ends the process by `sig`, from anywhere (a handler included).
[[noreturn]] void die_by(int sig) {
  drop_partial();
  platform::die_by(sig);
}

// The grace is over: whatever the exit handlers are doing, the process ends.
void on_grace_expired() {
  if (g_ending) die_by(g_ending);
  if (g_pending) die_by(g_pending);
  drop_partial();
  platform::exit_now(g_status);
}

void start_grace() { platform::start_grace(kGraceSeconds, on_grace_expired); }

void on_signal(int sig) {
  if (g_pending || g_begun) die_by(sig);  // a second one: no more waiting
  g_pending = sig;
  platform::wake(g_wake);
  if (platform::watcher_running()) platform::wake_watcher();
  else start_grace();  // no watcher: the program gets the grace to come back to the kit
}

// The watcher's thread: asleep until a signal comes, then it takes the kit
// once the kit's code is done (a call in progress runs to its end, and the
// kit may end the run itself meanwhile) and finishes the run. (Unused where
// the system has no threads for it.)
[[maybe_unused]] void watch() {
  platform::wait_for_watcher_wake();
  g_taken.store(true);
  while (g_in_kit.load() != 0) platform::sleep_until(platform::now() + 1'000'000);
  const int sig = g_pending;
  g_begun = 1;
  g_ending = sig;
  start_grace();
  if (void (*finish)() = g_finish.load()) finish();
  std::fflush(nullptr);
  die_by(sig);
}

// The last exit handler: once the kit's own has released the display and
// closed the trace, the process ends by the signal.
extern "C" void end_by_signal_at_exit() {
  if (!g_ending) return;
  std::fflush(nullptr);
  die_by(g_ending);
}

}  // namespace

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_wake = platform::make_wake_handle();
  std::atexit(end_by_signal_at_exit);
  // The watcher is started with the ending signals kept from it, so that
  // their handler runs in the program's own thread as it did without one.
  // A child the program forks has no watcher: its signals give the grace.
  if constexpr (platform::kHasWatcher) platform::start_watcher(watch);
  platform::catch_ending_signals(on_signal);
}

void on_ending_outside(void (*finish)()) { g_finish.store(finish); }

InKit::InKit() {
  if (g_in_kit.fetch_add(1) == 0 && g_taken.load()) {
    // The watcher is finishing the run: the program waits for its end.
    g_in_kit.fetch_sub(1);
    platform::wait_forever();
  }
}

InKit::~InKit() { g_in_kit.fetch_sub(1); }

int pending() { return g_begun ? 0 : g_pending.load(); }

bool watcher_ending() { return g_taken.load(); }

platform::WakeHandle wake_handle() { return g_wake; }

int ending_signal() { return g_ending; }

const char *name(int sig) { return platform::signal_name(sig); }

void end_by_signal() {
  const int sig = g_pending;
  if (g_begun) die_by(sig ? sig : platform::kSigTerm);  // asked again from an exit handler
  g_begun = 1;
  g_ending = sig;
  start_grace();
  std::exit(128 + sig);
}

void writing(const char *path) {
  g_partial_set = 0;
  if (!path || std::strlen(path) >= sizeof g_partial) return;
  std::memcpy(g_partial, path, std::strlen(path) + 1);
  g_partial_set = 1;
}

void end_with_status(int status) {
  if (g_begun) platform::exit_now(status);
  g_begun = 1;
  g_status = status;
  start_grace();
  std::exit(status);
}

}  // namespace kit::signals
