// The DOS build's small C runtime: what the programs, the toolkit and the
// compiler itself call, over DOS services.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dos.h"

extern "C" {

void *memset(void *to, int value, size_t size) {
  unsigned char *p = static_cast<unsigned char *>(to);
  while (size--) *p++ = static_cast<unsigned char>(value);
  return to;
}

void *memcpy(void *to, const void *from, size_t size) {
  unsigned char *d = static_cast<unsigned char *>(to);
  const unsigned char *s = static_cast<const unsigned char *>(from);
  while (size--) *d++ = *s++;
  return to;
}

void *memmove(void *to, const void *from, size_t size) {
  unsigned char *d = static_cast<unsigned char *>(to);
  const unsigned char *s = static_cast<const unsigned char *>(from);
  if (d < s) {
    while (size--) *d++ = *s++;
  } else {
    while (size--) d[size] = s[size];
  }
  return to;
}

int memcmp(const void *a, const void *b, size_t size) {
  const unsigned char *p = static_cast<const unsigned char *>(a);
  const unsigned char *q = static_cast<const unsigned char *>(b);
  for (; size--; ++p, ++q)
    if (*p != *q) return *p < *q ? -1 : 1;
  return 0;
}

size_t strlen(const char *text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

char *strcpy(char *to, const char *from) {
  char *d = to;
  while ((*d++ = *from++)) {
  }
  return to;
}

char *strncpy(char *to, const char *from, size_t size) {
  size_t i = 0;
  for (; i < size && from[i]; ++i) to[i] = from[i];
  for (; i < size; ++i) to[i] = 0;
  return to;
}

char *strcat(char *to, const char *from) {
  strcpy(to + strlen(to), from);
  return to;
}

int strcmp(const char *a, const char *b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  const unsigned char x = *a, y = *b;
  return x < y ? -1 : x > y;
}

int strncmp(const char *a, const char *b, size_t size) {
  for (; size && *a && *a == *b; --size, ++a, ++b) {
  }
  if (size == 0) return 0;
  const unsigned char x = *a, y = *b;
  return x < y ? -1 : x > y;
}

char *strchr(const char *text, int c) {
  for (;; ++text) {
    if (*text == char(c)) return const_cast<char *>(text);
    if (!*text) return nullptr;
  }
}

char *strrchr(const char *text, int c) {
  const char *last = nullptr;
  for (;; ++text) {
    if (*text == char(c)) last = text;
    if (!*text) return const_cast<char *>(last);
  }
}

int abs(int value) { return value < 0 ? -value : value; }

// What runs as the program ends, last registered first: the destructors of
// static objects (which the compiler registers through __cxa_atexit as each
// object is made) and the functions given to atexit, then the .fini_array's
// (com.ld keeps it). There is no heap, so the list has a fixed room; a
// registration beyond it is refused with a line on standard error, which
// says the destructor will not run.
namespace {
constexpr int kMaxAtExit = 32;
struct AtExit {
  void (*call)(void *);
  void *argument;
};
AtExit at_exit[kMaxAtExit];
int at_exit_count = 0;
void call_plain(void *function) { reinterpret_cast<void (*)()>(function)(); }
}  // namespace

extern void (*__fini_array_start[])();
extern void (*__fini_array_end[])();
void *__dso_handle = nullptr;

int __cxa_atexit(void (*call)(void *), void *argument, void *) {
  if (at_exit_count == kMaxAtExit) {
    fputs("dos: more than 32 functions to run at exit; this one will not run\n", stderr);
    return -1;
  }
  at_exit[at_exit_count++] = {call, argument};
  return 0;
}

int atexit(void (*function)()) {
  return __cxa_atexit(call_plain, reinterpret_cast<void *>(function), nullptr);
}

__attribute__((noreturn)) void exit(int status) {
  // One taken off before it runs: a destructor that calls exit goes on
  // with the rest instead of running itself again.
  while (at_exit_count > 0) {
    const AtExit &a = at_exit[--at_exit_count];
    a.call(a.argument);
  }
  for (void (**f)() = __fini_array_end; f != __fini_array_start;) (*--f)();
  dos::Regs r;
  r.ax = 0x4C00 | (status & 0xFF);  // DOS: end the program with this ERRORLEVEL
  dos::intr<0x21>(r);
  __builtin_unreachable();
}

// DOS function 43h reads a path's attributes; it fails when nothing is there.
int stat(const char *path, struct stat *out) {
  dos::Regs r;
  r.ax = 0x4300;
  r.dx = uint16_t(reinterpret_cast<uintptr_t>(path));
  dos::intr<0x21>(r);
  if (r.carry()) return -1;
  if (out) out->st_mode = (r.cx & 0x10) ? S_IFDIR : S_IFREG;
  return 0;
}

// --- standard output and standard error ------------------------------------

// A stream is the DOS handle it writes to.
struct kit_dos_stream {
  uint16_t handle;
};

namespace {

kit_dos_stream out_stream{1}, err_stream{2};

// Output collects here and goes to DOS in one write when full, when it
// changes streams, and at the end of each call.
struct Out {
  char buffer[128];
  uint16_t used = 0;
  uint16_t handle = 1;

  void flush() {
    if (used == 0) return;
    dos::Regs r;
    r.ax = 0x4000;  // DOS: write to a handle
    r.bx = handle;
    r.cx = used;
    r.dx = uint16_t(reinterpret_cast<uintptr_t>(buffer));
    dos::intr<0x21>(r);
    used = 0;
  }
  void to(FILE *stream) {
    const uint16_t h = stream ? stream->handle : 1;
    if (h == handle) return;
    flush();
    handle = h;
  }
  void raw(char c) {
    if (used == sizeof buffer) flush();
    buffer[used++] = c;
  }
  // DOS text ends a line with CR LF.
  void put(char c) {
    if (c == '\n') raw('\r');
    raw(c);
  }
};

Out out;

void put_number(unsigned long value, unsigned base, bool upper, bool negative, int width,
                char pad) {
  char digits[12];
  int n = 0;
  do {
    const unsigned d = value % base;
    digits[n++] = char(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
    value /= base;
  } while (value);
  if (negative) {
    if (pad == '0') out.put('-');
    --width;
  }
  for (int i = n; i < width; ++i) out.put(pad);
  if (negative && pad != '0') out.put('-');
  while (n) out.put(digits[--n]);
}

}  // namespace

FILE *const stdout = &out_stream;
FILE *const stderr = &err_stream;

int vfprintf(FILE *stream, const char *format, va_list args) {
  out.to(stream);
  for (const char *p = format; *p; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    ++p;
    char pad = ' ';
    if (*p == '0') {
      pad = '0';
      ++p;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    if (*p == 'l') ++p;  // int and long are both 32 bits here
    switch (*p) {
      case 'd':
      case 'i': {
        const long v = va_arg(args, long);
        put_number(v < 0 ? 0ul - (unsigned long)v : (unsigned long)v, 10, false, v < 0, width, pad);
        break;
      }
      case 'u': put_number(va_arg(args, unsigned long), 10, false, false, width, pad); break;
      case 'x':
      case 'X': put_number(va_arg(args, unsigned long), 16, *p == 'X', false, width, pad); break;
      case 'c': out.put(char(va_arg(args, int))); break;
      case 's': {
        const char *s = va_arg(args, const char *);
        int n = int(strlen(s));
        for (; n < width; ++n) out.put(' ');
        for (; *s; ++s) out.put(*s);
        break;
      }
      case '%': out.put('%'); break;
      default:
        if (!*p) --p;
        break;
    }
  }
  out.flush();
  return 0;
}

int vprintf(const char *format, va_list args) { return vfprintf(stdout, format, args); }

int fprintf(FILE *stream, const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stream, format, args);
  va_end(args);
  return 0;
}

int printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  vfprintf(stdout, format, args);
  va_end(args);
  return 0;
}

int fputc(int c, FILE *stream) {
  out.to(stream);
  out.put(char(c));
  out.flush();
  return c & 0xFF;
}

int putc(int c, FILE *stream) { return fputc(c, stream); }
int putchar(int c) { return fputc(c, stdout); }

int fputs(const char *text, FILE *stream) {
  out.to(stream);
  for (; *text; ++text) out.put(*text);
  out.flush();
  return 0;
}

int puts(const char *text) {
  fputs(text, stdout);
  return fputc('\n', stdout) == EOF ? EOF : 0;
}

// Every call writes what it was given before it returns.
int fflush(FILE *) { return 0; }

// --- what the compiler calls ----------------------------------------------------

void __cxa_pure_virtual() { exit(255); }

// 64-bit division, which the 386 has no instruction for: shift and subtract.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t *rem) {
  uint64_t q = 0, r = 0;
  if (d == 0) return 0;
  for (int i = 63; i >= 0; --i) {
    r = (r << 1) | ((n >> i) & 1);
    if (r >= d) {
      r -= d;
      q |= uint64_t(1) << i;
    }
  }
  if (rem) *rem = r;
  return q;
}
uint64_t __udivdi3(uint64_t n, uint64_t d) { return __udivmoddi4(n, d, nullptr); }
uint64_t __umoddi3(uint64_t n, uint64_t d) {
  uint64_t r = 0;
  __udivmoddi4(n, d, &r);
  return r;
}
int64_t __divdi3(int64_t n, int64_t d) {
  const bool neg = (n < 0) != (d < 0);
  const uint64_t q =
      __udivdi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
  return neg ? -int64_t(q) : int64_t(q);
}
int64_t __moddi3(int64_t n, int64_t d) {
  const uint64_t r =
      __umoddi3(n < 0 ? 0 - uint64_t(n) : uint64_t(n), d < 0 ? 0 - uint64_t(d) : uint64_t(d));
  return n < 0 ? -int64_t(r) : int64_t(r);
}

}  // extern "C"
