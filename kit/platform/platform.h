// Every call the kit makes into the operating system that is not SDL's or
// the browser's, in one place: the model and the back-ends name no system
// header, and a new system is one more file beside posix.cpp (windows.cpp).
//
// Paths are UTF-8 strings with '/' between names (on Windows a backslash
// too: kPathSeparators); a system whose own calls take other characters
// (Windows' wide ones) converts at its edge. A call that fails sets errno
// to the nearest C error, so that std::strerror says why in the words
// every other message of the kit uses.
#ifndef KIT_PLATFORM_H
#define KIT_PLATFORM_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kit::platform {

// --- the clock and sleeping --------------------------------------------------------

// Nanoseconds on a clock that only moves forward, from an origin of the
// system's choosing (the same for the whole process).
int64_t now();

// Sleeps until now() reaches `deadline`, whatever interrupts the sleep.
void sleep_until(int64_t deadline);

// --- the wake handle ---------------------------------------------------------------

// What an event wait watches beside the display's connection so that an
// ending run wakes it: a descriptor that becomes readable on POSIX, an
// event on Windows. kNoWake where there is none (a web page).
using WakeHandle = intptr_t;
inline constexpr WakeHandle kNoWake = -1;

// A new wake handle, not inherited by child processes; kNoWake when the
// system gives none.
WakeHandle make_wake_handle();

// Wakes whoever waits on it; safe in a signal handler.
void wake(WakeHandle handle);

// What ended a wait on a display's connection (see wait_for).
enum class Woken { deadline, wake, readable, hung_up, failed };

// A connection is a descriptor on POSIX; on Windows any connection >= 0
// stands for the thread's queue of window messages.
//
// Whether a connection has something to read, without waiting: readable, hung_up (the other side
// closed it or it broke), or deadline for nothing yet.
Woken look_at(int connection);

// Waits until `span` nanoseconds have passed (a negative span: no limit),
// `handle` is woken, or `connection` (when >= 0) has something to read or
// broke. What the connection showed comes first: hung_up, then readable,
// then wake, then deadline; failed when the wait itself was interrupted.
Woken wait_for(WakeHandle handle, int connection, int64_t span);

// --- ending signals ----------------------------------------------------------------

// The numbers the kit knows its endings by, the same on every system.
inline constexpr int kSigHup = 1, kSigInt = 2, kSigQuit = 3, kSigTerm = 15;

// Catches what ends a run from outside and calls `handler` with its
// number: SIGINT, SIGTERM, SIGHUP and SIGQUIT on POSIX (one that was
// ignored when the program started stays ignored: nohup's SIGHUP, a
// background job's SIGINT), and on Windows the console's Ctrl+C and
// Ctrl+Break as SIGINT, its closing, a log-off and a shutdown as SIGHUP.
// The handler runs as a signal handler does: it may only note the signal,
// wake() and wake_watcher(). A write to a closed pipe fails where it is
// made instead of ending the program (SIGPIPE ignored).
void catch_ending_signals(void (*handler)(int sig));

// "SIGINT", "SIGTERM", ...
const char *signal_name(int sig);

// Starts `watch` in a thread of its own that the ending signals never
// interrupt, so that their handler runs in the program's thread; false
// when no thread can be had. A child the program forks has no watcher:
// watcher_running() then answers false in it.
bool start_watcher(void (*watch)());
// Whether this system has threads for a watcher at all (a web page has none).
#ifdef __EMSCRIPTEN__
inline constexpr bool kHasWatcher = false;
#else
inline constexpr bool kHasWatcher = true;
#endif
bool watcher_running();

// Wakes the watcher (safe in a signal handler); the watcher waits for it.
void wake_watcher();
void wait_for_watcher_wake();

// After `seconds`, calls `expired` (as a signal handler, or from a thread
// of its own), whatever the program is doing meanwhile.
void start_grace(unsigned seconds, void (*expired)());

// Ends the process at once as the signal would have ended it, from
// anywhere, a signal handler included: by the signal itself on POSIX, so
// that a shell sees 128 + sig; with the status 128 + sig on Windows.
[[noreturn]] void die_by(int sig);

// Ends the process at once with `status`: no exit handler runs.
[[noreturn]] void exit_now(int status);

// Waits for ever: the process is being ended by another thread.
[[noreturn]] void wait_forever();

// Removes a file; safe in a signal handler. Paths up to kMaxPath bytes.
inline constexpr size_t kMaxPath = 4096;
void remove_now(const char *path);

// --- loading a library or module ---------------------------------------------------

// Loads a library (by its file name or its path), resolving it whole at
// once, and keeps it for the rest of the run: what it registers (exit
// handlers, signal handlers) stays valid. nullptr with *why the loader's
// reason as the loader gave it (outside text: escape it before showing it).
void *load_library(const std::string &name, std::string *why);

// The library of that name when something has loaded it already, or nullptr.
void *loaded_library(const char *name);

// A function or object of `library`, or of anything loaded when library
// is nullptr; nullptr when there is none.
void *symbol(void *library, const char *name);

// The file holding the code at `address` (the shared kit, or the program
// the kit is linked into), as an absolute path; empty when unknown.
std::string file_of_code(const void *address);

// A module's file name on this system: "NAME.so", "NAME.dll".
std::string module_file_name(const std::string &name);

// --- the program -------------------------------------------------------------------

// The program's own file as an absolute path; empty when unknown.
std::string program_path();

// The program's name as it was started, without its folder (nor, on
// Windows, ".exe").
const char *program_name();

// A variable of the environment as UTF-8, or nullptr when it is not set.
// The text stays valid for the rest of the run.
const char *environment(const char *name);

// The process's number, for names no other process picks.
long process_id();

// The current folder, absolute; empty when it cannot be known.
std::string current_folder();

// --- files -------------------------------------------------------------------------

// What may stand between a path's names: '/' everywhere, a backslash on
// Windows too.
#ifdef _WIN32
inline constexpr const char *kPathSeparators = "/\\";
#else
inline constexpr const char *kPathSeparators = "/";
#endif

// Whether a path names its file from the root (on Windows a drive's root too).
bool is_absolute(const std::string &path);

// The null device's name: what holds nothing.
const char *null_device();

// What a path leads to. `id` tells files apart: two paths to one file
// (through any spelling or a hard link) have one id.
struct FileInfo {
  enum class Kind { regular, folder, other } kind = Kind::other;
  uint64_t device = 0, inode = 0;
  unsigned mode = 0;  // the permission bits
  uint64_t size = 0;
};

// What `path` leads to, after symbolic links; false with errno (ENOENT
// for nothing there).
bool file_info(const std::string &path, FileInfo *info);

// The same of a file open for reading (open_for_reading).
bool file_info(int descriptor, FileInfo *info);

// Where a symbolic link points; false when `path` is no link.
bool read_link(const std::string &path, std::string *target);

// Whether an existing file takes writes; false with errno.
bool can_write(const std::string &path);

// Whether a folder takes new files; false with errno.
bool can_create_in(const std::string &folder);

// Calls `each` with the name of each thing in a folder ("." and ".." left
// out), what it leads to (nullptr when that cannot be known) and
// `context`; false when the folder cannot be read.
using FolderEntry = void (*)(const char *name, const FileInfo *info, void *context);
bool list_folder(const std::string &folder, FolderEntry each, void *context);

// Opens a file as std::fopen does, for names in any characters.
FILE *open_file(const std::string &path, const char *mode);

// A file opened for reading bytes as they are, not inherited by child
// processes: its descriptor, or -1 with errno. read_some reads up to `n`
// bytes (0 at the end, -1 with errno on failure; an interrupted read is
// taken up again); close_descriptor lets go of it.
int open_for_reading(const std::string &path);
long read_some(int descriptor, void *buffer, size_t n);
void close_descriptor(int descriptor);

// Creates a file that does not exist yet, for writing ("wb"), not inherited
// by child processes; with `mode` >= 0 it takes those permission bits (a
// file that replaces another keeps the other's). nullptr with errno
// (EEXIST when something has the name).
FILE *create_file(const std::string &path, int mode);

// Gives the file `from` the name `to` in one step, replacing what had the
// name: a reader sees the old file or the new, never a part. False with errno.
bool replace_file(const std::string &from, const std::string &to);

// Removes a file; false with errno.
bool remove_file(const std::string &path);

// --- pictures the system encodes -------------------------------------------------

// Where the kit has no image library of its own, the system's encoder
// (Windows' imaging component) makes the bytes of a PNG file, or of a GIF
// file of one image, of 8-bit palette indexes, width * height of them row
// by row, and `colours` palette entries of red, green and blue bytes; a
// pixel's value in the file is its index. False with *why where it
// cannot; on POSIX the kit writes its files through libpng and giflib.
enum class ImageFile { png, gif };
bool encode_image(ImageFile kind, const uint8_t *pixels, int width, int height, const uint8_t *rgb,
                  int colours, std::vector<uint8_t> *file, std::string *why);

// --- pictures the system decodes -------------------------------------------------

// The first picture of a PNG or GIF file held whole in `bytes`, decoded by
// the system (Windows' imaging component) where the kit has no image
// library of its own: `pixels` holds width * height palette indexes, row by
// row, when the file is indexed (`rgb` then holds its palette, red, green
// and blue bytes an entry), else red, green and blue bytes a pixel (`rgb`
// empty; an alpha channel dropped, 16-bit samples cut to their high byte).
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> rgb;
};
enum class Decoded {
  ok,
  unavailable,  // the system decodes no pictures here (POSIX, which has libpng and giflib)
  failed,       // the decoder refused the bytes: *why says what it answered
};
Decoded decode_image(ImageFile kind, const uint8_t *bytes, size_t size, DecodedImage *out,
                     std::string *why);

// --- shared memory (a display server reading the picture in place) -----------------

// A block of `bytes` another process can map by its id, at *address here:
// the id, or -1 where it cannot be had (a system without such blocks).
int create_shared(size_t bytes, void **address);
// Marks it to be removed once every process has let go of it (call it once
// the other process has it too).
void remove_shared(int id);
// Lets go of it here.
void detach_shared(void *address);

}  // namespace kit::platform

#endif
