#include "trace.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/printable.h"
#include "core/clock.h"
#include "ending.h"
#include "kit.h"
#include "platform/platform.h"
#include "signals.h"

namespace kit {

namespace {

Call *g_open_call = nullptr;  // the innermost kit call in progress

}  // namespace

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string &path, std::string *error) {
  path_ = path;
  file_ = platform::open_file(path, "w");
  if (!file_) {
    *error = "KIT_TRACE=" + printable(path) + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Trace::line(const std::string &text) {
  if (!file_) return;
  if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed();
}

void Trace::event(Nanos t, const std::string &text) {
  if (!file_) return;
  if (std::fprintf(file_, "%.3f # %s\n", clock::ticks_real(t), text.c_str()) < 0) failed();
}

void Trace::flush() {
  if (file_ && std::fflush(file_) != 0) failed();
}

void Trace::close() {
  if (!file_) return;
  const bool written = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written) output_failed("KIT_TRACE=" + printable(path_) + ": " + std::strerror(errno));
}

// A failed write leaves the trace cut short: it is closed without another
// word and the run ends, since what follows could not be traced either.
void Trace::failed() {
  const int failure = errno;
  std::fclose(file_);
  file_ = nullptr;
  output_failed("KIT_TRACE=" + printable(path_) + ": " + std::strerror(failure));
}

Call::Call(Kit &k, const char *name) : kit_(k), on_(k.tracing()), outer_(g_open_call) {
  // A signal that came while the program was busy outside the kit ends it
  // here, between two calls.
  if (signals::pending()) signals::end_by_signal();
  if (on_) {
    char tick[32];
    std::snprintf(tick, sizeof tick, "%.3f ", clock::ticks_real(k.now()));
    text_ = tick;
    text_ += name;
    text_ += '(';
  }
  g_open_call = this;
}

Call::~Call() {
  g_open_call = outer_;
  if (!on_) return;
  if (!closed_) text_ += ')';
  kit_.trace_raw(text_);
}

void Call::flush_open_call() {
  for (Call *c = g_open_call; c; c = c->outer_)
    if (c->on_) {
      c->kit_.trace_raw(c->text_ + (c->closed_ ? "" : ")") + " ended the program");
      c->on_ = false;
    }
  g_open_call = nullptr;
}

void Call::put(const char *s) {
  if (!s) {
    text_ += "NULL";
    return;
  }
  text_ += '"';
  escape_into(text_, s, true);
  text_ += '"';
}

void Call::put(Text t) {
  if (!t.data) {
    text_ += "NULL";
    return;
  }
  // The characters the call draws: up to its length or a NUL, whichever
  // comes first; the text need not be NUL-terminated.
  size_t n = 0;
  while (static_cast<long long>(n) < t.length && t.data[n] != '\0') ++n;
  text_ += '"';
  escape_into(text_, std::string_view(t.data, n), true);
  text_ += '"';
}

void Call::put(Bytes b) {
  if (!b.data) {
    text_ += "NULL";
    return;
  }
  // Two hexadecimal digits a byte, a blank between: a bitmap may hold tens
  // of kilobytes, too many for a formatted print each.
  static constexpr char kHex[] = "0123456789ABCDEF";
  const size_t start = text_.size();
  text_.resize(start + (b.size ? b.size * 3 - 1 : 0));
  char *out = text_.data() + start;
  for (size_t i = 0; i < b.size; ++i) {
    if (i) *out++ = ' ';
    *out++ = kHex[b.data[i] >> 4];
    *out++ = kHex[b.data[i] & 15];
  }
}

}  // namespace kit
