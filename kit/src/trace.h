// The trace (KIT_TRACE): one line a kit call, "<tick> fg_name(args) =
// result", written by Call as the call returns, and "<tick> # what
// happened" for what the back-end did. The file is written where it is, as
// a stream that can be read while the run goes: the kit flushes it at every
// wait and poll, so it is never more than a frame behind. A write that
// fails ends the run (output_failed).
#ifndef KIT_TRACE_H
#define KIT_TRACE_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

#include "core/types.h"
#include "signals.h"

namespace kit {

class Kit;  // kit.h

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace &) = delete;
  Trace &operator=(const Trace &) = delete;

  // Opens the trace file; false with *error naming KIT_TRACE when it cannot.
  bool open(const std::string &path, std::string *error);
  bool on() const { return file_ != nullptr; }
  // A line as it is.
  void line(const std::string &text);
  // "<tick> # text", the tick that of t.
  void event(Nanos t, const std::string &text);
  // Puts what is written so far into the file.
  void flush();
  // Closes the file; one that cannot be closed whole ends the run.
  void close();

 private:
  void failed();

  std::string path_;
  FILE *file_ = nullptr;
};

// A bitmap argument, traced as its bytes in hexadecimal.
struct Bytes {
  const unsigned char *data;
  size_t size;
};

// A text argument of a given length, traced as the characters it holds
// before the length or a NUL.
struct Text {
  const char *data;
  int length;
};

// The trace line of one kit call, written when the call returns.
class Call {
 public:
  Call(Kit &k, const char *name);
  ~Call();
  Call(const Call &) = delete;
  Call &operator=(const Call &) = delete;

  template <class... A>
  Call &args(const A &...a) {
    if (on_) {
      int i = 0;
      ((text_ += (i++ ? ", " : ""), put(a)), ...);
    }
    return *this;
  }
  template <class R>
  R result(R r) {
    if (on_) {
      text_ += ") = ";
      put(r);
      closed_ = true;
    }
    return r;
  }
  // A call that reports through pointers: "= a, b".
  template <class... A>
  void results(const A &...a) {
    if (on_) {
      text_ += ") =";
      int i = 0;
      ((text_ += (i++ ? ", " : " "), put(a)), ...);
      closed_ = true;
    }
  }
  // Written by the exit hook for a call during which the program ended.
  static void flush_open_call();

 private:
  void put(long long v) { text_ += std::to_string(v); }
  void put(const char *s);
  void put(Bytes b);
  void put(Text t);
  template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
  void put(T v) {
    put(static_cast<long long>(v));
  }

  // First, so that the kit counts as busy from before the call's first step
  // until after its last.
  signals::InKit in_kit_;
  Kit &kit_;
  bool on_;
  bool closed_ = false;
  std::string text_;
  Call *outer_;
};

}  // namespace kit

#endif
