#include "signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

namespace kit::signals {

namespace {

// The signals that end a run. A disposition that was SIG_IGN when the
// program started stays so: nohup's SIGHUP, or the SIGINT and SIGQUIT a
// shell has background jobs ignore.
constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t g_pending = 0;  // the signal that came
volatile std::sig_atomic_t g_ending = 0;   // the signal the process is ending by
volatile std::sig_atomic_t g_status = 0;   // or the status it is ending with
volatile std::sig_atomic_t g_begun = 0;    // an ending has begun
int g_pipe[2] = {-1, -1};
char g_partial[PATH_MAX];                 // the file being written (see writing())
volatile std::sig_atomic_t g_partial_set = 0;

// The watcher (see signals.h). The handler wakes it by the semaphore
// (sem_post is safe in a handler) rather than by the pipe, which the event
// wait reads. Who ends the run is settled by two flags, each side setting
// its own before reading the other's (both sequentially consistent): the
// kit's code counts itself in g_in_kit, the watcher sets g_taken; at most
// one of them goes on.
sem_t g_wake_watcher;
bool g_watching = false;
std::atomic<int> g_in_kit{0};
std::atomic<bool> g_taken{false};
std::atomic<void (*)()> g_finish{nullptr};

// Removes the file being written, from anywhere (unlink is safe in a
// handler): the process is about to end before it is whole.
void drop_partial() {
  if (g_partial_set) unlink(g_partial);
  g_partial_set = 0;
}

// Ends the process by `sig` with its default action, from anywhere
// (a handler included): the signal is unblocked so that it lands at once.
[[noreturn]] void die_by(int sig) {
  drop_partial();
  std::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached
}

// The grace is over: whatever the exit handlers are doing, the process ends.
extern "C" void on_grace_expired(int) {
  if (g_ending) die_by(g_ending);
  if (g_pending) die_by(g_pending);
  drop_partial();
  _exit(g_status);
}

void start_grace() {
  std::signal(SIGALRM, on_grace_expired);
  alarm(kGraceSeconds);
}

extern "C" void on_signal(int sig) {
  const int saved = errno;
  if (g_pending || g_begun) die_by(sig);  // a second one: no more waiting
  g_pending = sig;
  if (g_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
  }
  if (g_watching) sem_post(&g_wake_watcher);
  else start_grace();  // no watcher: the program gets the grace to come back to the kit
  errno = saved;
}

#ifndef __EMSCRIPTEN__
// Waits without a signal handler waking it early for long.
void nap_ms(long ms) {
  timespec t{0, ms * 1'000'000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// The watcher's thread: asleep until a signal comes, then it takes the kit
// once the kit's code is done (a call in progress runs to its end, and the
// kit may end the run itself meanwhile) and finishes the run.
extern "C" void *watch(void *) {
  while (sem_wait(&g_wake_watcher) != 0) {
  }
  g_taken.store(true);
  while (g_in_kit.load() != 0) nap_ms(1);
  const int sig = g_pending;
  g_begun = 1;
  g_ending = sig;
  start_grace();
  if (void (*finish)() = g_finish.load()) finish();
  std::fflush(nullptr);
  die_by(sig);
}

#endif

// Starts the watcher with the ending signals blocked in it, so that their
// handler runs in the program's own thread as it did without one. A child
// the program forks has no watcher: its signals give the grace instead.
void start_watcher() {
#ifndef __EMSCRIPTEN__
  if (sem_init(&g_wake_watcher, 0, 0) != 0) return;
  pthread_atfork(nullptr, nullptr, [] { g_watching = false; });
  sigset_t all, old;
  sigemptyset(&all);
  for (int sig : kEnding) sigaddset(&all, sig);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  g_watching = pthread_create(&thread, &attr, watch, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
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
#ifndef __EMSCRIPTEN__
  // (A web page's program gets no signals to be woken by; Emscripten has
  // no pipes, and its debugging builds say so on the console.)
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
#endif
  std::atexit(end_by_signal_at_exit);
  start_watcher();
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEnding) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_RESTART;
  for (int sig : kEnding) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

void on_ending_outside(void (*finish)()) { g_finish.store(finish); }

InKit::InKit() {
  if (g_in_kit.fetch_add(1) == 0 && g_taken.load()) {
    // The watcher is finishing the run: the program waits for its end.
    g_in_kit.fetch_sub(1);
    for (;;) pause();
  }
}

InKit::~InKit() { g_in_kit.fetch_sub(1); }

int pending() { return g_begun ? 0 : static_cast<int>(g_pending); }

int wake_fd() { return g_pipe[0]; }

int ending_signal() { return g_ending; }

const char *name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
  }
}

void end_by_signal() {
  const int sig = g_pending;
  if (g_begun) die_by(sig ? sig : SIGTERM);  // asked again from an exit handler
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
  if (g_begun) _exit(status);
  g_begun = 1;
  g_status = status;
  start_grace();
  std::exit(status);
}

}  // namespace kit::signals
