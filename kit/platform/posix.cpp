// The platform's calls on Linux and other POSIX systems (and in a web page,
// whose C library emulates enough of them). Its sections follow
// platform.h's order, as windows.cpp's do.
#include "platform/platform.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kit::platform {

// --- the clock and sleeping --------------------------------------------------------

int64_t now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before the multiplication, so a 32-bit time_t cannot overflow it: 2 s and 5 ns give
  // 2'000'000'005.
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void sleep_until(int64_t deadline) {
  timespec t{static_cast<time_t>(deadline / 1'000'000'000),
             static_cast<long>(deadline % 1'000'000'000)};
  // The deadline is absolute, on the clock now() reads, so a sleep cut short by a signal starts
  // again without growing longer, and a deadline already past returns at once. The call returns
  // its error instead of setting errno.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

// --- the wake handle ---------------------------------------------------------------

// A pipe: the handle is its reading end; wake() writes a byte to its
// writing end, kept here (the kit makes one wake handle a process).
namespace {
int g_wake_read = -1, g_wake_write = -1;
}  // namespace

WakeHandle make_wake_handle() {
#ifdef __EMSCRIPTEN__
  // (A web page's program gets no signals to be woken by; Emscripten has no
  // pipes, and its debugging builds say so on the console.)
  return kNoWake;
#else
  int fds[2];
  // Non-blocking, so that wake() cannot hang on a full pipe, even when called from a signal
  // handler; close-on-exec, so that a program started from this one does not inherit the ends.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return kNoWake;
  g_wake_read = fds[0];
  g_wake_write = fds[1];
  return fds[0];
#endif
}

void wake(WakeHandle handle) {
  // Only the handle made last matches, since a single writing end is kept.
  if (handle == kNoWake || handle != g_wake_read) return;
  const char byte = 0;
  // A full pipe refuses the byte, which loses nothing: the reading end is readable already.
  [[maybe_unused]] const ssize_t n = write(g_wake_write, &byte, 1);
}

namespace {
Woken from_events(short got) {
  // Tested before POLLIN, so a connection that has hung up with input still unread counts as hung
  // up.
  if (got & (POLLHUP | POLLERR | POLLNVAL)) return Woken::hung_up;
  return got & POLLIN ? Woken::readable : Woken::deadline;
}
}  // namespace

Woken look_at(int connection) {
  pollfd fd{connection, POLLIN, 0};
  // A timeout of 0 makes this a glance that never waits; Woken::deadline then means that nothing
  // has arrived.
  const int ready = ::poll(&fd, 1, 0);
  if (ready < 0) return Woken::failed;
  return ready == 0 ? Woken::deadline : from_events(fd.revents);
}

Woken wait_for(WakeHandle handle, int connection, int64_t span) {
  pollfd fds[2];
  nfds_t n = 0;
  if (handle != kNoWake) fds[n++] = {static_cast<int>(handle), POLLIN, 0};
  if (connection >= 0) fds[n++] = {connection, POLLIN, 0};
  timespec ts{};
  if (span >= 0) {
    ts.tv_sec = static_cast<time_t>(span / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(span % 1'000'000'000);
  }
  // A negative span waits without limit. With neither descriptor this is a plain sleep for the
  // span. A signal handled meanwhile ends the wait with EINTR, which comes back as Woken::failed
  // with errno set.
  const int ready = ppoll(fds, n, span < 0 ? nullptr : &ts, nullptr);
  if (ready < 0) return Woken::failed;
  if (ready == 0) return Woken::deadline;
  if (connection >= 0) {
    // The connection goes in last, so n - 1 finds it with or without a wake handle: index 1 beside
    // one, index 0 alone.
    const Woken display = from_events(fds[n - 1].revents);
    // The connection wins when both are ready. The wake is not lost, because its byte stays in the
    // pipe and the next wait sees it.
    if (display != Woken::deadline) return display;
  }
  return Woken::wake;
}

// --- ending signals ----------------------------------------------------------------

namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Handlers are passed the system's own numbers, so these must equal the kit's constants.
static_assert(SIGHUP == kSigHup && SIGINT == kSigInt && SIGQUIT == kSigQuit && SIGTERM == kSigTerm);

void (*g_handler)(int) = nullptr;
void (*g_expired)() = nullptr;

// (Named for the web page's build, whose list of functions that never wait
// names the platform's: kit/web/asyncify-remove.txt.)
extern "C" void kit_platform_on_ending_signal(int sig) {
  // The handler may interrupt code between a failed call and its look at errno, and calls such as
  // write() or sem_post() can change it.
  const int saved = errno;
  if (g_handler) g_handler(sig);
  errno = saved;
}

// Runs g_expired inside the SIGALRM handler, so that function may use only async-signal-safe
// calls.
extern "C" void kit_platform_on_alarm(int) {
  if (g_expired) g_expired();
}

#ifndef __EMSCRIPTEN__
sem_t g_wake_watcher;
bool g_watching = false;
void (*g_watch)() = nullptr;

extern "C" void *run_watcher(void *) {
  g_watch();
  return nullptr;
}
#endif

}  // namespace

void catch_ending_signals(void (*handler)(int sig)) {
  // Set before the handlers are installed, so that a signal arriving at once finds it.
  g_handler = handler;
  struct sigaction sa {};
  sa.sa_handler = kit_platform_on_ending_signal;
  sigemptyset(&sa.sa_mask);
  // Each ending signal holds back the others while the handler runs, so it is not interrupted by a
  // second one.
  for (int sig : kEnding) sigaddset(&sa.sa_mask, sig);
  sa.sa_flags = SA_RESTART;
  for (int sig : kEnding) {
    struct sigaction old {};
    // A signal the process was started ignoring stays ignored, as SIGHUP is under nohup.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  // Writing to a closed pipe or socket then fails with EPIPE instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
}

const char *signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
  }
}

bool start_watcher(void (*watch)()) {
#ifdef __EMSCRIPTEN__
  (void)watch;
  return false;
#else
  // Made before the thread that waits on it, with a count of 0 so that the first wait blocks.
  if (sem_init(&g_wake_watcher, 0, 0) != 0) return false;
  g_watch = watch;
  // Only the forking thread lives on in a child, so the child has no watcher: clearing the flag
  // there makes watcher_running() say so and wake_watcher() do nothing.
  pthread_atfork(nullptr, nullptr, [] { g_watching = false; });
  // Started with the ending signals blocked, which it keeps.
  sigset_t all, old;
  sigemptyset(&all);
  for (int sig : kEnding) sigaddset(&all, sig);
  // A new thread inherits its creator's mask, so blocking here leaves no moment when the watcher
  // could take an ending signal. The caller's mask is put back once the thread exists.
  pthread_sigmask(SIG_BLOCK, &all, &old);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  g_watching = pthread_create(&thread, &attr, run_watcher, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return g_watching;
#endif
}

bool watcher_running() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return g_watching;
#endif
}

void wake_watcher() {
#ifndef __EMSCRIPTEN__
  if (g_watching) sem_post(&g_wake_watcher);  // sem_post is safe in a handler
#endif
}

void wait_for_watcher_wake() {
#ifndef __EMSCRIPTEN__
  // sem_wait() fails with EINTR when a handler interrupts it, hence the loop. Wakes are counted:
  // two posts before a wait let two waits through.
  while (sem_wait(&g_wake_watcher) != 0) {
  }
#endif
}

void start_grace(unsigned seconds, void (*expired)()) {
  g_expired = expired;
  signal(SIGALRM, kit_platform_on_alarm);
  // A later call replaces the pending alarm and its deadline. Zero seconds cancels it, and expired
  // is not called.
  alarm(seconds);
}

void die_by(int sig) {
  // The signal is unblocked so that it lands at once.
  signal(sig, SIG_DFL);
  // Needed when called from the ending-signal handler, where the signal is masked and raise()
  // would leave it pending. Dying by the signal itself lets the parent see it in the wait status.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  // The shell's convention: SIGINT, number 2, would give 130.
  _exit(128 + sig);  // not reached
}

// Skips atexit handlers and destructors, and leaves buffered stdio output unwritten.
void exit_now(int status) { _exit(status); }

void wait_forever() {
  // pause() returns after each handled signal, so it is called again.
  for (;;) pause();
}

void remove_now(const char *path) { unlink(path); }

// --- loading a library or module ---------------------------------------------------

void *load_library(const std::string &name, std::string *why) {
  // Every undefined function is resolved now, so a missing one fails here and not at its first
  // call. The library's symbols stay out of the global scope, and its code stays mapped even after
  // a dlclose().
  void *library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    // Read once into a variable, because dlerror() clears the message as it returns it.
    const char *e = dlerror();
    *why = e ? e : "no reason given";
  }
  return library;
}

// Finds a library only if it is already in the process; otherwise null, with nothing loaded.
void *loaded_library(const char *name) { return dlopen(name, RTLD_NOW | RTLD_NOLOAD); }

void *symbol(void *library, const char *name) {
  return dlsym(library ? library : RTLD_DEFAULT, name);
}

std::string file_of_code(const void *address) {
  Dl_info info{};
  // For the main program the loader may give the name it was started by, which can be relative;
  // only an absolute path is returned, otherwise an empty string.
  if (dladdr(address, &info) && info.dli_fname && info.dli_fname[0] == '/') return info.dli_fname;
  return {};
}

std::string module_file_name(const std::string &name) { return name + ".so"; }

// --- the program -------------------------------------------------------------------

std::string program_path() {
  char exe[kMaxPath];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink() adds no terminator, so the length comes from n.
  return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
}

const char *program_name() { return program_invocation_short_name; }

const char *environment(const char *name) { return std::getenv(name); }

long process_id() { return static_cast<long>(getpid()); }

std::string current_folder() {
  char here[kMaxPath];
  return getcwd(here, sizeof here) ? std::string(here) : std::string();
}

// --- files -------------------------------------------------------------------------

bool is_absolute(const std::string &path) { return !path.empty() && path[0] == '/'; }

const char *null_device() { return "/dev/null"; }

namespace {
void fill(const struct stat &st, FileInfo *info) {
  info->kind = S_ISREG(st.st_mode)   ? FileInfo::Kind::regular
               : S_ISDIR(st.st_mode) ? FileInfo::Kind::folder
                                     : FileInfo::Kind::other;
  info->device = static_cast<uint64_t>(st.st_dev);
  info->inode = static_cast<uint64_t>(st.st_ino);
  // Keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes 0644.
  info->mode = static_cast<unsigned>(st.st_mode & 07777);
  info->size = static_cast<uint64_t>(st.st_size);
}
}  // namespace

bool file_info(const std::string &path, FileInfo *info) {
  struct stat st;
  // Follows links, so the answer describes the target; a dangling link fails. On failure info is
  // left untouched.
  if (::stat(path.c_str(), &st) != 0) return false;
  fill(st, info);
  return true;
}

bool file_info(int descriptor, FileInfo *info) {
  struct stat st;
  if (::fstat(descriptor, &st) != 0) return false;
  fill(st, info);
  return true;
}

bool read_link(const std::string &path, std::string *target) {
  char to[kMaxPath];
  const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
  // A result that fills the buffer may have been cut short, so it counts as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof to) return false;
  target->assign(to, static_cast<size_t>(n));
  return true;
}

bool can_write(const std::string &path) { return ::access(path.c_str(), W_OK) == 0; }

// Adding a name to a folder takes both write and search permission.
bool can_create_in(const std::string &folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool list_folder(const std::string &folder, FolderEntry each, void *context) {
  DIR *d = ::opendir(folder.c_str());
  if (!d) return false;
  while (const dirent *e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat st;
    FileInfo info;
    // Looked up relative to the open folder, following links. An entry that cannot be examined,
    // such as a dangling link, is still reported, with a null info.
    const bool known = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0;
    if (known) fill(st, &info);
    // The name and info are valid only during the call; the callback must copy what it keeps.
    each(e->d_name, known ? &info : nullptr, context);
  }
  ::closedir(d);
  return true;
}

FILE *open_file(const std::string &path, const char *mode) {
  return std::fopen(path.c_str(), mode);
}

int open_for_reading(const std::string &path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long read_some(int descriptor, void *buffer, size_t n) {
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, n);
    // Only an interrupted read is repeated. The result may be fewer than n bytes, 0 at the end, or
    // -1 with errno set.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

void close_descriptor(int descriptor) { ::close(descriptor); }

FILE *create_file(const std::string &path, int mode) {
  // O_EXCL refuses a path that already exists, even as a link, so nothing is overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // open() applies the umask and fchmod() does not, so a given mode holds exactly. A negative one
  // leaves the default: 0644 under a umask of 022.
  if (mode >= 0) (void)::fchmod(fd, static_cast<mode_t>(mode));
  FILE *file = ::fdopen(fd, "wb");
  if (!file) {
    // Kept across the cleanup, whose calls may change errno, so that the caller sees why fdopen()
    // failed.
    const int failure = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = failure;
  }
  return file;
}

bool replace_file(const std::string &from, const std::string &to) {
  // Replaces an existing target in one step, so others see the old file or the new one. Both paths
  // must be on the same file system.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string &path) { return ::unlink(path.c_str()) == 0; }

// --- pictures the system encodes -------------------------------------------------

bool encode_image(ImageFile, const uint8_t *, int, int, const uint8_t *, int,
                  std::vector<uint8_t> *, std::string *why) {
  *why = "the system encodes no pictures here";
  return false;
}

Decoded decode_image(ImageFile, const uint8_t *, size_t, DecodedImage *, std::string *why) {
  *why = "the system decodes no pictures here";
  return Decoded::unavailable;
}

// --- shared memory -----------------------------------------------------------------

int create_shared(size_t bytes, void **address) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return -1;
  void *at = shmat(id, nullptr, 0);
  // shmat() reports failure as -1, not null.
  if (at == reinterpret_cast<void *>(-1)) {
    // A segment outlives its process unless removed, so a failed attach must not leave it behind.
    shmctl(id, IPC_RMID, nullptr);
    return -1;
  }
  *address = at;
  return id;
}

// Memory still attached remains usable; the system frees it after the last detach.
void remove_shared(int id) { shmctl(id, IPC_RMID, nullptr); }

void detach_shared(void *address) { shmdt(address); }

}  // namespace kit::platform
