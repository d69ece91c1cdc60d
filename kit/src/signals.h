// How a run ends when the outside world ends it: a signal from the terminal
// or the system, or the display going away. Shared by every back-end.
//
// SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows the console's Ctrl+C,
// Ctrl+Break and closing) only note the signal, wake the event wait through
// the wake handle and wake a watcher thread. A program inside the kit
// (a call or a wait) is ended by the kit there, as the call ends or the wait
// wakes. A program busy outside the kit is ended by the watcher: it takes
// the kit, so that the program's next call waits, and finishes the run from
// what is known (the trace's last line, the recordings, the recorded input,
// the display released), without waiting for the program to come back.
// Either way the process then ends by the signal itself, so that a shell
// sees 130, 143, 129 or 131 and stops as it would have without the kit.
// SIGPIPE is ignored: a write to a closed pipe or a lost display fails where
// it is made, and the writer reports it, instead of cutting the program off
// mid-line.
//
// An ending that has begun takes at most a second: then the process ends
// regardless (kGraceSeconds). Where no watcher could be started (a web
// page, or no thread to be had) the grace starts with the signal instead.
#ifndef KIT_SIGNALS_H
#define KIT_SIGNALS_H

#include "platform/platform.h"

namespace kit::signals {

inline constexpr unsigned kGraceSeconds = 1;

// Installs the handlers and the watcher (once a process) and registers the
// last of the exit handlers, the one that ends the process by the signal.
// Call it before the kit registers its own exit handler, so that this one
// runs after it.
void install();

// What the watcher runs to finish the run of a program busy outside the
// kit, before the process ends by the signal; ending_signal() names it.
void on_ending_outside(void (*finish)());

// Marks the kit's code running (a kit call, the kit's start, its exit
// handler), so that the watcher leaves the ending to it; nested ones count
// once. Once the watcher has taken the kit, an outermost one never returns:
// the process ends by the signal meanwhile.
class InKit {
 public:
  InKit();
  ~InKit();
  InKit(const InKit &) = delete;
  InKit &operator=(const InKit &) = delete;
};

// The signal that came and has not yet ended the program, or 0.
int pending();

// Whether the watcher has taken the run to end it by a signal: the
// program's thread then only waits for the process to end.
bool watcher_ending();

// A handle woken when a signal comes, for an event wait to watch beside
// the display's connection; platform::kNoWake before install().
platform::WakeHandle wake_handle();

// The signal the process is ending by, once end_by_signal() has begun; 0
// otherwise.
int ending_signal();

// "SIGINT", "SIGTERM", ...
const char *name(int sig);

// Ends the program because of the pending signal: the exit handlers release
// the display and close the trace, then the process ends by the signal. The
// grace starts again here, so the clean-up has its whole second however
// long the program took to come back to the kit.
[[noreturn]] void end_by_signal();

// Names the file being written now (a PNG shot or frame), or nullptr once
// it is whole or removed. An ending that cannot wait for it (the grace
// expired, or a second signal came) removes it, so that no cut file is left
// to pass for a picture. A path of platform::kMaxPath bytes or more is not kept.
void writing(const char *path);

// Ends the program with `status` (a fault the kit cannot recover from):
// exit handlers run, but if they have not finished within the grace the
// process ends with the status at once.
[[noreturn]] void end_with_status(int status);

}  // namespace kit::signals

#endif
