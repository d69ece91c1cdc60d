#include "session.h"

#include <algorithm>
#include <cstdio>

#include "base/printable.h"
#include "base/script.h"
#include "core/clock.h"
#include "kit.h"

namespace kit {

Session::Session(Kit &kit, Backend &backend, const Script *playing, std::string source)
    : kit_(kit), backend_(backend), script_(playing), source_(printable(source)) {
  if (script_) {
    while (next_ < script_->events.size() && script_->events[next_].kind == ScriptEvent::Kind::shot)
      ++next_;
    playing_ = next_ < script_->events.size();
  }
}

Input Session::script_input() const {
  const ScriptEvent &e = script_->events[next_];
  Input in;
  if (e.kind == ScriptEvent::Kind::key) {
    in.key = e.key;
    in.aux = e.aux;
  } else if (e.kind == ScriptEvent::Kind::hold || e.kind == ScriptEvent::Kind::release) {
    in.kind = e.kind == ScriptEvent::Kind::hold ? Input::Kind::hold : Input::Kind::release;
    in.buttons = e.buttons;
  } else {
    in.kind = Input::Kind::mouse;
    in.x = e.x;
    in.y = e.y;
    in.buttons = e.buttons;
  }
  return in;
}

void Session::stop_playing(const char *why) {
  playing_ = false;
  std::fprintf(stderr,
               "kit: KIT_INPUT=%s: %s at tick %.3f; the keyboard and mouse are the user's now\n",
               source_.c_str(), why, clock::ticks_real(now_));
  // The user's hands are what counts now: the modifiers the script holds
  // go up unless the user holds them too, and the buttons it holds go up,
  // each an input that comes now (taken in by the rules of any other).
  for (int bit = 1; bit <= shift::kAll; bit <<= 1) {
    if (!(kit_.shift & bit) || (kit_.reported_shift_ & bit)) continue;
    Input up;
    up.kind = Input::Kind::release;
    up.buttons = bit;
    came(up);
  }
  if (kit_.mouse.buttons) {
    Input up;
    up.kind = Input::Kind::buttons;
    up.buttons = 0;
    came(up);
  }
}

void Session::deliver(const Input &in, Nanos t) {
  if (t > now_) now_ = t;
  kit_.apply_input(in);
}

void Session::wait_until(Nanos deadline, bool wake_on_input) {
  spins_ = 0;
  in_wait_ = true;
  wake_ = wake_on_input;
  woken_ = false;
  deadline_ = deadline;
  // What is due at the clock's time now is taken in by this wait only if
  // nothing has taken it in yet; otherwise an input must come after it.
  earliest_ = passed_ ? now_ + 1 : now_;
  bool waited = false;  // the back-end has had its turn: it presents and takes input in
  auto done = [&] { return (wake_ && woken_) || kit_.interrupted(); };
  // What was held, first: it came before this wait.
  while (!held_.empty() && !done() && earliest_ <= deadline_) {
    const Input in = held_.front();
    held_.pop_front();
    deliver(in, std::max(earliest_, now_));
    woken_ = true;
  }
  while (!done()) {
    if (playing_ && script_->events[next_].at <= deadline_) {
      const Nanos at = script_->events[next_].at;
      if (backend_.now() < at) {
        backend_.wait_until(at, false);  // in real time; the user may take over meanwhile
        waited = true;
        continue;
      }
      const Input in = script_input();
      do ++next_;
      while (next_ < script_->events.size() &&
             script_->events[next_].kind == ScriptEvent::Kind::shot);
      deliver(in, std::max(at, now_));
      woken_ = true;
      if (next_ == script_->events.size()) stop_playing("played to its end");
      continue;
    }
    if (waited && backend_.now() >= deadline_) break;
    if (deadline_ == kForever && wake_ && !kit_.input_can_come())
      kit_.end_without_input("waits for a keystroke");
    Nanos until = deadline_;
    if (playing_) until = std::min(until, script_->events[next_].at);
    backend_.wait_until(until, wake_);
    waited = true;
  }
  in_wait_ = false;
  if (wake_ && woken_) {
    passed_ = false;  // what else is due then comes at the next call
  } else if (deadline_ != kForever && deadline_ > now_) {
    // The headless back-end's timed wait takes in every event up to its
    // deadline, that one's included: what comes after it comes later.
    now_ = deadline_;
    passed_ = true;
  } else if (deadline_ >= now_) {
    passed_ = true;
  }  // a deadline already past takes in nothing that is due now
}

void Session::poll() {
  in_poll_ = true;
  if (!passed_) {
    while (!held_.empty()) {
      const Input in = held_.front();
      held_.pop_front();
      deliver(in, now_);
    }
    while (playing_ && script_->events[next_].at <= now_ && !kit_.interrupted()) {
      const Input in = script_input();
      do ++next_;
      while (next_ < script_->events.size() &&
             script_->events[next_].kind == ScriptEvent::Kind::shot);
      deliver(in, now_);
      if (next_ == script_->events.size()) stop_playing("played to its end");
    }
  }
  backend_.poll();
  in_poll_ = false;
  passed_ = true;
  if (++spins_ < kSpinLimit) return;
  // A run of polls: the clock moves to the next input, which the next poll
  // takes in.
  if (playing_) {
    const Nanos at = script_->events[next_].at;
    if (backend_.now() < at) {
      --spins_;  // not in real time yet: the next poll looks again
      return;
    }
    now_ = at;
  } else {
    if (held_.empty()) {
      Input still;
      still.kind = Input::Kind::mouse;
      still.x = kit_.mouse.x;
      still.y = kit_.mouse.y;
      still.buttons = kit_.mouse.buttons;
      still.came = now_ + 1;
      held_.push_back(still);
    }
    now_ = std::max(now_ + 1, std::min(held_.front().came, backend_.now()));
  }
  spins_ = 0;
  passed_ = false;
}

void Session::came(Input in) {
  in.came = backend_.now();
  if (playing_) {
    // The user's pointer is ignored; a key takes the keyboard and mouse back.
    if (in.kind == Input::Kind::key) stop_playing("a key was pressed");
    return;
  }
  if (in_wait_ && !(wake_ && woken_) && earliest_ <= deadline_) {
    deliver(in, std::max(now_, std::clamp(in.came, earliest_, deadline_)));
    woken_ = true;
    return;
  }
  if (in_poll_ && !passed_) {
    deliver(in, now_);
    return;
  }
  held_.push_back(in);
}

}  // namespace kit
