// The kit's own clock, and when input reaches the program, in a window or
// on a page whose run records its input (KIT_INPUT_RECORD) or plays a script
// (KIT_INPUT).
//
// The headless back-end's clock moves only in waits: a timed wait ends at
// its deadline, a wait that input ends stops at the event's time, and a run
// of kSpinLimit polls moves it to the next event. A script's event is
// delivered at the first wait or poll whose time has reached it. The real
// clock moves all the time, so a recorded run that took the real time for
// its own would give its events times at which the headless back-end
// delivers them at other points of the program's run.
//
// Here the kit's clock follows the headless rules exactly, while the back-end
// waits in real time for the deadlines that clock gives: it never runs ahead
// of the real clock, and falls behind it only by what the program spends
// between two waits. Each input the back-end takes in is given a time on it,
// and reaches the program at that time, at the one wait or poll where a
// replay of the recording delivers it:
//
//   - in a wait, at the real time it came, within the wait's span (after
//     the clock's time at its start when a wait or poll has already taken
//     in what was due then). A wait that input ends ends at the first;
//     what comes after it in the same wait is held for the next call;
//   - in the first poll after the clock moved to an input (at the end of
//     a run of polls, below) or a wait ended by input, at the clock's time;
//   - in a later poll, or in a poll after a wait that reached its
//     deadline (which took in what was due then), held: for the next
//     wait, or for the end of a run of polls, where the clock moves to it
//     as the headless one moves to the next event. A run of polls that ends with nothing held moves
//     the clock by a nanosecond, to an input that changes nothing (the pointer where it is), so
//     that the replay's move lands on it too.
//
// A played script's events reach the program by the same rules, each once
// the real clock has reached its time. A key the user presses meanwhile
// ends the playback (the key goes no further) and hands the keyboard and
// mouse back; the user's pointer is ignored until then.
#ifndef KIT_SESSION_H
#define KIT_SESSION_H

#include <cstdint>
#include <deque>
#include <string>

#include "backend/backend.h"
#include "base/script.h"
#include "core/types.h"

namespace kit {

class Kit;

// An input as a back-end delivers it to the kit.
struct Input {
  // hold and release: a modifier key (`buttons`, its bit of the shift flags).
  enum class Kind : uint8_t { key, motion, buttons, mouse, hold, release };
  Kind kind = Kind::key;
  uint8_t key = 0, aux = 0;
  int x = 0, y = 0, buttons = 0;
  Nanos came = 0;  // the back-end's clock when it came
};

class Session {
 public:
  // playing: the script to play (its events in time order; shots are the
  // headless back-end's and are skipped), and source its name in messages;
  // nullptr for none.
  Session(Kit &kit, Backend &backend, const Script *playing, std::string source);

  Nanos now() const { return now_; }
  void wait_until(Nanos deadline, bool wake_on_input);
  void poll();
  // The back-end took an input in.
  void came(Input in);

 private:
  // The input reaches the program at time t.
  void deliver(const Input &in, Nanos t);
  // The played script's next event, as input.
  Input script_input() const;
  void stop_playing(const char *why);

  Kit &kit_;
  Backend &backend_;
  const Script *script_;
  std::string source_;
  size_t next_ = 0;  // the played script's next event
  bool playing_ = false;

  Nanos now_ = 0;           // the kit's clock
  bool passed_ = false;     // a wait or poll has taken in what is due at now_
  int spins_ = 0;           // polls since the last wait, or since the clock moved to an event
  std::deque<Input> held_;  // came, and not yet delivered

  // The wait going on, if any.
  bool in_wait_ = false, in_poll_ = false;
  bool wake_ = false, woken_ = false;
  Nanos deadline_ = 0;
  Nanos earliest_ = 0;  // the earliest time an input may take in this wait
};

}  // namespace kit

#endif
