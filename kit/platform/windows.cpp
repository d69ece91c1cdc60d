// The platform's calls on Windows, through Win32. Its sections follow
// platform.h's order, as posix.cpp's do.
//
// The kit's paths are UTF-8; every file call here takes them as wide
// characters, so that names in any script work. The console's Ctrl+C and
// closing take the place of signals: their handler runs in a thread the
// system starts for it, and the process ends with 128 + the signal's number.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace kit::platform {

namespace {

std::wstring widen(const std::string &text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string narrow(const wchar_t *wide, size_t length) {
  if (length == 0) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), n, nullptr, nullptr);
  return text;
}

// A path the system gave, in the kit's spelling: UTF-8 with '/' between names.
std::string kit_path(const wchar_t *wide, size_t length) {
  std::string path = narrow(wide, length);
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

// errno for the last Win32 failure, so that std::strerror names it.
void set_errno_from_last_error() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: errno = EACCES; break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_DIRECTORY: errno = ENOTDIR; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILENAME_EXCED_RANGE: errno = ENAMETOOLONG; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    case ERROR_INVALID_HANDLE: errno = EBADF; break;
    default: errno = EIO; break;
  }
}

// Ends the process with `status` from any thread, running nothing of it.
[[noreturn]] void end_process(unsigned status) {
  TerminateProcess(GetCurrentProcess(), status);
  ExitProcess(status);  // should the termination return
}

}  // namespace

// --- the clock and sleeping --------------------------------------------------------

int64_t now() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  // In two parts, so that a counter of many days' ticks does not overflow.
  const int64_t ticks = static_cast<int64_t>(c.QuadPart);
  return ticks / frequency * 1'000'000'000 + ticks % frequency * 1'000'000'000 / frequency;
}

namespace {

// A waitable timer for this thread's sleeps: a high-resolution one where the
// system has it (Windows 10 1803 on), an ordinary one otherwise.
HANDLE sleep_timer() {
  thread_local HANDLE timer = [] {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
    constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                      TIMER_ALL_ACCESS);
    if (!t) t = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    return t;
  }();
  return timer;
}

// Sets the timer to go off `span` nanoseconds from now; false without one.
bool arm(HANDLE timer, int64_t span) {
  if (!timer) return false;
  LARGE_INTEGER due;
  due.QuadPart = -std::max<int64_t>(1, span / 100);  // relative, in 100 ns
  return SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0;
}

}  // namespace

void sleep_until(int64_t deadline) {
  for (int64_t left = deadline - now(); left > 0; left = deadline - now()) {
    HANDLE timer = sleep_timer();
    if (arm(timer, left)) WaitForSingleObject(timer, INFINITE);
    else Sleep(static_cast<DWORD>((left + 999'999) / 1'000'000));
  }
}

// --- the wake handle ---------------------------------------------------------------

WakeHandle make_wake_handle() {
  // Manual reset: once woken it stays so, as a pipe with a byte in it does.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event ? reinterpret_cast<WakeHandle>(event) : kNoWake;
}

void wake(WakeHandle handle) {
  if (handle != kNoWake) SetEvent(reinterpret_cast<HANDLE>(handle));
}

// A display's connection, on Windows, is the thread's queue of window
// messages: a connection >= 0 watches it.
Woken look_at(int) { return GetQueueStatus(QS_ALLINPUT) != 0 ? Woken::readable : Woken::deadline; }

Woken wait_for(WakeHandle handle, int connection, int64_t span) {
  HANDLE handles[2];
  DWORD n = 0;
  if (handle != kNoWake) handles[n++] = reinterpret_cast<HANDLE>(handle);
  HANDLE timer = span >= 0 ? sleep_timer() : nullptr;
  const bool timed = span >= 0 && arm(timer, span);
  if (timed) handles[n++] = timer;
  DWORD wait = INFINITE;
  if (span >= 0 && !timed) wait = static_cast<DWORD>((span + 999'999) / 1'000'000);
  const DWORD mask = connection >= 0 ? QS_ALLINPUT : 0;
  const DWORD got = n == 0 && mask == 0
                        ? (Sleep(wait), WAIT_TIMEOUT)
                        : MsgWaitForMultipleObjectsEx(n, handles, wait, mask, MWMO_INPUTAVAILABLE);
  if (got == WAIT_FAILED) return Woken::failed;
  if (got == WAIT_TIMEOUT) return Woken::deadline;
  if (got == WAIT_OBJECT_0 + n) return Woken::readable;
  const bool by_wake = handle != kNoWake && got == WAIT_OBJECT_0;
  if (connection >= 0 && GetQueueStatus(QS_ALLINPUT) != 0) return Woken::readable;
  return by_wake ? Woken::wake : Woken::deadline;
}

// --- ending signals ----------------------------------------------------------------

namespace {

void (*g_handler)(int) = nullptr;

// The console's events as the signals they stand for. The system ends the
// process as soon as the handler returns from a closing, a log-off or a
// shutdown, so for those it waits for the watcher to end the run first.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (g_handler) g_handler(kSigInt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (g_handler) g_handler(kSigHup);
      for (;;) Sleep(INFINITE);
    default: return FALSE;
  }
}

HANDLE g_wake_watcher = nullptr;
std::atomic<bool> g_watching{false};
void (*g_watch)() = nullptr;

DWORD WINAPI run_watcher(void *) {
  g_watch();
  return 0;
}

// The grace: one thread, started with the first, that calls `g_expired`
// once now() reaches g_grace_until; a later start moves the deadline.
std::atomic<int64_t> g_grace_until{0};
void (*g_expired)() = nullptr;
HANDLE g_grace_moved = nullptr;
std::once_flag g_grace_once;

DWORD WINAPI run_grace(void *) {
  for (;;) {
    const int64_t left = g_grace_until.load() - now();
    if (left <= 0) {
      g_expired();
      return 0;
    }
    WaitForSingleObject(g_grace_moved, static_cast<DWORD>((left + 999'999) / 1'000'000));
  }
}

}  // namespace

void catch_ending_signals(void (*handler)(int sig)) {
  g_handler = handler;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

const char *signal_name(int sig) {
  switch (sig) {
    case kSigInt: return "SIGINT";
    case kSigTerm: return "SIGTERM";
    case kSigHup: return "SIGHUP";
    case kSigQuit: return "SIGQUIT";
    default: return "a signal";
  }
}

bool start_watcher(void (*watch)()) {
  g_wake_watcher = CreateSemaphoreW(nullptr, 0, 1, nullptr);
  if (!g_wake_watcher) return false;
  g_watch = watch;
  HANDLE thread = CreateThread(nullptr, 0, run_watcher, nullptr, 0, nullptr);
  if (!thread) return false;
  CloseHandle(thread);
  g_watching = true;
  return true;
}

bool watcher_running() { return g_watching; }

void wake_watcher() {
  if (g_wake_watcher) ReleaseSemaphore(g_wake_watcher, 1, nullptr);
}

void wait_for_watcher_wake() { WaitForSingleObject(g_wake_watcher, INFINITE); }

void start_grace(unsigned seconds, void (*expired)()) {
  g_expired = expired;
  g_grace_until = now() + static_cast<int64_t>(seconds) * 1'000'000'000;
  std::call_once(g_grace_once, [] {
    g_grace_moved = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (HANDLE thread = CreateThread(nullptr, 0, run_grace, nullptr, 0, nullptr))
      CloseHandle(thread);
  });
  if (g_grace_moved) SetEvent(g_grace_moved);
}

void die_by(int sig) { end_process(128u + static_cast<unsigned>(sig)); }

void exit_now(int status) { end_process(static_cast<unsigned>(status)); }

void wait_forever() {
  for (;;) Sleep(INFINITE);
}

void remove_now(const char *path) { DeleteFileW(widen(path).c_str()); }

// --- loading a library or module ---------------------------------------------------

void *load_library(const std::string &name, std::string *why) {
  HMODULE library = LoadLibraryW(widen(name).c_str());
  if (!library) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    *why = n ? narrow(text, n) : "no reason given";
    while (!why->empty() && (why->back() == '\n' || why->back() == '\r' || why->back() == '.'))
      why->pop_back();
    if (text) LocalFree(text);
  }
  return reinterpret_cast<void *>(library);
}

void *loaded_library(const char *name) {
  return reinterpret_cast<void *>(GetModuleHandleW(widen(name).c_str()));
}

void *symbol(void *library, const char *name) {
  HMODULE module = library ? static_cast<HMODULE>(library) : GetModuleHandleW(nullptr);
  return reinterpret_cast<void *>(GetProcAddress(module, name));
}

std::string file_of_code(const void *address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module))
    return {};
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(module, path, sizeof path / sizeof *path);
  return n > 0 && n < sizeof path / sizeof *path ? kit_path(path, n) : std::string();
}

std::string module_file_name(const std::string &name) { return name + ".dll"; }

// --- the program -------------------------------------------------------------------

std::string program_path() {
  wchar_t path[32768];
  const DWORD n = GetModuleFileNameW(nullptr, path, sizeof path / sizeof *path);
  return n > 0 && n < sizeof path / sizeof *path ? kit_path(path, n) : std::string();
}

const char *program_name() {
  static const std::string name = [] {
    std::string whole = program_path();
    whole = whole.substr(whole.rfind('/') + 1);
    const size_t dot = whole.rfind('.');
    if (dot != std::string::npos && _stricmp(whole.c_str() + dot, ".exe") == 0) whole.resize(dot);
    return whole;
  }();
  return name.c_str();
}

const char *environment(const char *name) {
  // Read wide, so that a value in any script arrives whole; each name's
  // text is kept, so that it stays valid.
  static std::mutex lock;
  static std::map<std::string, std::string> values;
  const std::wstring wide_name = widen(name);
  const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (n == 0) return nullptr;
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(wide_name.c_str(), value.data(), n);
  const std::lock_guard<std::mutex> hold(lock);
  std::string &kept = values[name];
  kept = narrow(value.data(), got);
  return kept.c_str();
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

std::string current_folder() {
  wchar_t here[32768];
  const DWORD n = GetCurrentDirectoryW(sizeof here / sizeof *here, here);
  return n > 0 && n < sizeof here / sizeof *here ? kit_path(here, n) : std::string();
}

// --- files -------------------------------------------------------------------------

bool is_absolute(const std::string &path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

const char *null_device() { return "NUL"; }

namespace {

// A file's identity is its volume's serial number and the file's index on
// it; a device (NUL, CON) has none, and is told apart by its type alone.
bool info_of_handle(HANDLE handle, FileInfo *info) {
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    *info = FileInfo{};
    info->kind = FileInfo::Kind::other;
    info->inode = type;
    info->mode = 0666;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION by{};
  if (!GetFileInformationByHandle(handle, &by)) {
    set_errno_from_last_error();
    return false;
  }
  const bool folder = (by.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info->kind = folder ? FileInfo::Kind::folder : FileInfo::Kind::regular;
  info->device = by.dwVolumeSerialNumber;
  info->inode = (static_cast<uint64_t>(by.nFileIndexHigh) << 32) | by.nFileIndexLow;
  info->mode = (by.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  info->size = (static_cast<uint64_t>(by.nFileSizeHigh) << 32) | by.nFileSizeLow;
  return true;
}

}  // namespace

bool file_info(const std::string &path, FileInfo *info) {
  // Opened for nothing but its attributes, folders too (backup semantics),
  // through any link to where it leads.
  HANDLE handle = CreateFileW(widen(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    set_errno_from_last_error();
    return false;
  }
  const bool ok = info_of_handle(handle, info);
  CloseHandle(handle);
  return ok;
}

bool file_info(int descriptor, FileInfo *info) {
  const intptr_t handle = _get_osfhandle(descriptor);
  if (handle == -1) {
    errno = EBADF;
    return false;
  }
  return info_of_handle(reinterpret_cast<HANDLE>(handle), info);
}

// The system follows links itself wherever a file is opened or moved: the
// kit sees none.
bool read_link(const std::string &, std::string *) { return false; }

// Opened for writing and let go at once, which changes nothing of it: what
// its attributes and access list allow, devices (NUL) too.
bool can_write(const std::string &path) {
  HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    set_errno_from_last_error();
    return false;
  }
  CloseHandle(handle);
  return true;
}

// Whether a folder takes new files is for its access list to say, which
// only the making of a file asks: a folder that exists is taken to.
bool can_create_in(const std::string &folder) {
  const DWORD attributes = GetFileAttributesW(widen(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    set_errno_from_last_error();
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool list_folder(const std::string &folder, FolderEntry each, void *context) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(widen(folder + "/*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::string name = narrow(found.cFileName, wcslen(found.cFileName));
    if (name == "." || name == "..") continue;
    FileInfo info;
    const bool known = file_info(folder + "/" + name, &info);
    each(name.c_str(), known ? &info : nullptr, context);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

FILE *open_file(const std::string &path, const char *mode) {
  return _wfopen(widen(path).c_str(), widen(mode).c_str());
}

int open_for_reading(const std::string &path) {
  return _wopen(widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long read_some(int descriptor, void *buffer, size_t n) {
  const unsigned most = n > 0x40000000 ? 0x40000000u : static_cast<unsigned>(n);
  return _read(descriptor, buffer, most);
}

void close_descriptor(int descriptor) { _close(descriptor); }

// Windows keeps no permission bits but the read-only attribute, which a
// file the kit writes never has: `mode` changes nothing here. The file may
// be removed or renamed while open, as a POSIX one may.
FILE *create_file(const std::string &path, int) {
  HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    set_errno_from_last_error();
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    DeleteFileW(widen(path).c_str());
    errno = EMFILE;
    return nullptr;
  }
  FILE *file = _fdopen(fd, "wb");
  if (!file) {
    const int failure = errno;
    _close(fd);
    DeleteFileW(widen(path).c_str());
    errno = failure;
  }
  return file;
}

bool replace_file(const std::string &from, const std::string &to) {
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  set_errno_from_last_error();
  return false;
}

bool remove_file(const std::string &path) {
  if (DeleteFileW(widen(path).c_str())) return true;
  set_errno_from_last_error();
  return false;
}

// --- pictures the system encodes -------------------------------------------------

// encode_image: windows_imaging.cpp, over the imaging component.

// --- shared memory -----------------------------------------------------------------

// No display server here reads the picture from shared memory.
int create_shared(size_t, void **) { return -1; }
void remove_shared(int) {}
void detach_shared(void *) {}

}  // namespace kit::platform
