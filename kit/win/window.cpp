// The Windows back-end: shows the visual page in a Win32 window, through a
// DIB section the kit's own scaling fills (picture.h), takes the window's
// keyboard and mouse messages as the program's input (input.h), and sleeps
// on the system's message wait with a waitable timer
// (platform::wait_for), so that a program waiting for a key takes no
// wake-up at all until a message, its deadline or an ending comes. This
// file holds the window's life (opening, laying out, full screen,
// closing), when to present, and the wait.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <string>

#include "backend/backend.h"
#include "backend/backends.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/present.h"
#include "platform/platform.h"
#include "win/audio.h"
#include "win/input.h"
#include "win/picture.h"

namespace kit {
namespace {

constexpr wchar_t kClassName[] = L"pelkit window";
constexpr DWORD kWindowed = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreen = WS_POPUP;

std::wstring wide(const char *text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

class WinBackend final : public Backend, win::Input::Window {
 public:
  explicit WinBackend(Host &host) : host_(host), origin_(platform::now()) {
    // The window's pixels are the screen's: the system is not to enlarge
    // the window's picture itself on a screen of more than 96 dots an inch.
    SetProcessDPIAware();
  }
  ~WinBackend() override { shutdown(); }

  bool can_show_graphics(std::string *why) override {
    if (!registered() && why) *why = "the system refused the window's class";
    return registered();
  }
  bool has_mouse() override { return GetSystemMetrics(SM_MOUSEPRESENT) != 0; }

  void enter_graphics(int width, int height) override {
    if (finished_ || !registered()) return;
    mode_w_ = width;
    mode_h_ = height;
    if (!window_ && !open_window()) return;
    relayout();
    input_.forget_pointer();
    present();
  }

  void leave_graphics() override { close_window(true); }

  Nanos now() override { return platform::now() - origin_; }

  void wait_until(Nanos deadline, bool wake_on_input) override {
    input_.start_wait();
    for (;;) {
      if (host_.interrupted()) return;
      const bool any = window_ && pump();
      input_.repeat_until(now());
      present_if_due();
      if (wake_on_input && input_.delivered()) return;
      if (host_.interrupted() || now() >= deadline) return;
      if (any) continue;  // present what they changed, then look again
      Nanos until = deadline;
      if (const auto repeat = input_.next_repeat()) until = std::min(until, *repeat);
      // A change that is not due yet waits for the deadline when that comes
      // within a frame period of its earliest moment; only a longer wait
      // wakes up on purpose to present it.
      if (window_ && changed() && deadline - schedule_.next() > present::kFramePeriod)
        until = std::min(until, schedule_.next());
      sleep_until(until);
    }
  }

  void poll() override {
    if (host_.interrupted()) return;
    if (window_ && GetQueueStatus(QS_ALLINPUT) != 0) pump();
    input_.repeat_until(now());
    present_if_due();
  }

  void pointer_moved_by_program(int x, int y) override {
    input_.pointer_placed(layout::Point{x, y});
    // The system's pointer is moved only while it is over the window and
    // the window has the keyboard: a program never pulls it in.
    if (!window_ || GetForegroundWindow() != window_) return;
    POINT at;
    RECT client;
    if (!GetCursorPos(&at) || !ScreenToClient(window_, &at) || !GetClientRect(window_, &client) ||
        !PtInRect(&client, at))
      return;
    const layout::Point d = layout::to_drawable(picture_.fit().dest, mode_w_, mode_h_, x, y);
    POINT to{d.x, d.y};
    ClientToScreen(window_, &to);
    SetCursorPos(to.x, to.y);
  }

  void speaker(uint16_t divisor, Nanos at) override {
    if (!finished_) speaker_.set(divisor, at);
  }

  void shutdown() override {
    if (finished_) return;
    finished_ = true;
    speaker_.close();
    // The run is over: the program is told nothing more, no key's release.
    close_window(false);
  }

 private:
  // --- the window's class and the window ----------------------------------------

  bool registered() {
    if (!class_known_) {
      class_known_ = true;
      WNDCLASSEXW c{};
      c.cbSize = sizeof c;
      c.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
      c.lpfnWndProc = &WinBackend::procedure;
      c.hInstance = GetModuleHandleW(nullptr);
      c.hCursor = arrow();
      c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
      c.lpszClassName = kClassName;
      class_works_ = RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    return class_works_;
  }

  // The window at the largest whole multiple of the 4:3 picture that fits
  // the desktop's work area with room to spare (layout::default_scale).
  bool open_window() {
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int scale =
        layout::default_scale(mode_w_, work.right - work.left, work.bottom - work.top);
    const int w = mode_w_ * scale, h = layout::display_height(mode_w_) * scale;
    RECT outer{0, 0, w, h};
    AdjustWindowRectEx(&outer, kWindowed, FALSE, 0);
    const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
    const int x = work.left + std::max(0L, (work.right - work.left - ow) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - oh) / 2);
    window_ = CreateWindowExW(0, kClassName, wide(host_.program_name()).c_str(), kWindowed, x, y,
                              ow, oh, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) {
      std::fprintf(stderr, "%s: cannot open a window (error %lu)\n", host_.program_name(),
                   GetLastError());
      return false;
    }
    fullscreen_ = false;
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    host_.trace_event("window " + std::to_string(w) + "x" + std::to_string(h) +
                      ", drawn through a DIB section");
    return true;
  }

  // Closes the window; with `tell`, the program learns that no key is held
  // any more (a text mode closed it).
  void close_window(bool tell) {
    if (!window_) return;
    HWND window = window_;
    window_ = nullptr;
    closing_ = true;
    DestroyWindow(window);
    closing_ = false;
    if (tell) input_.focus_lost();
    input_.forget_pointer();
  }

  // Works out the picture's place after the window opened or changed size,
  // and has the next present redraw all.
  void relayout() {
    RECT client{0, 0, 1, 1};
    GetClientRect(window_, &client);
    HDC dc = GetDC(window_);
    if (!picture_.layout(dc, mode_w_, mode_h_, client.right, client.bottom, host_.scaling()))
      std::fprintf(stderr, "%s: cannot draw in the window (error %lu)\n", host_.program_name(),
                   GetLastError());
    // The bars around the picture, black at once.
    RECT all{0, 0, client.right, client.bottom};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window_, dc);
    schedule_.redraw();
  }

  void toggle_fullscreen() override {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
      placement_.length = sizeof placement_;
      GetWindowPlacement(window_, &placement_);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
      const RECT &r = monitor.rcMonitor;
      SetWindowLongPtrW(window_, GWL_STYLE, kFullScreen | WS_VISIBLE);
      SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
      SetWindowLongPtrW(window_, GWL_STYLE, kWindowed | WS_VISIBLE);
      SetWindowPlacement(window_, &placement_);
      SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    // Laid out again for the size the window really has now.
    relayout();
    host_.trace_event(fullscreen_ ? "fullscreen" : "windowed");
  }

  layout::Point mode_pixel(int cx, int cy) const override {
    return layout::to_mode(picture_.fit().dest, mode_w_, mode_h_, cx, cy);
  }

  // --- presenting -------------------------------------------------------------------

  bool changed() const { return schedule_.changed(host_.picture_version()); }

  void present_if_due() {
    if (window_ && schedule_.due(host_.picture_version(), now())) present();
  }

  void present() {
    if (!window_ || !picture_.ready()) return;
    const uint64_t version = host_.picture_version();
    const Picture pic = host_.picture();
    const bool all = schedule_.redraw_all();
    const frame::Rows rows = frame_.update(pic, mode_w_, mode_h_, win::DibPicture::pixel, all);
    if (pic.pointer_shown != pointer_hidden_) {
      pointer_hidden_ = pic.pointer_shown;
      // The system's pointer goes (or comes back) now, not at its next move.
      POINT at;
      RECT client;
      if (GetCursorPos(&at) && ScreenToClient(window_, &at) && GetClientRect(window_, &client) &&
          PtInRect(&client, at))
        SetCursor(pointer_hidden_ ? nullptr : arrow());
    }
    if (all || !rows.empty()) {
      HDC dc = GetDC(window_);
      picture_.show(dc, frame_, all);
      ReleaseDC(window_, dc);
    }
    schedule_.presented(version, now());
  }

  static HCURSOR arrow() { return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)); }

  // --- messages and the wait ------------------------------------------------------

  // Handles every message waiting for the thread. True when any came.
  bool pump() {
    bool any = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      // Not translated: keys come by their scan codes, and no character
      // messages or menu keys are made of them.
      DispatchMessageW(&msg);
      if (closed_) closed();
    }
    // A close request may also come as a message sent to the window, which
    // PeekMessage hands to it without returning one.
    if (closed_) closed();
    return any;
  }

  // Sleeps to `until` on the system's message wait: a message for the
  // window, the kit's wake handle (an ending) or the deadline's waitable
  // timer ends it, nothing else.
  void sleep_until(Nanos until) {
    const Nanos left = until - now();
    if (left <= 0) return;
    platform::wait_for(host_.wake_handle(), window_ ? 0 : -1, until == kForever ? -1 : left);
  }

  // The user closed the window: the kit ends the run as documented.
  void closed() { host_.window_closed(); }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
      auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *self = reinterpret_cast<WinBackend *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && (self->window_ == hwnd || self->closing_))
      return self->handle(hwnd, msg, wparam, lparam);
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  LRESULT handle(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
      case WM_CLOSE:
        // Ended after the message returns (pump), not inside it.
        closed_ = true;
        return 0;
      case WM_DESTROY:
        // A window the kit did not close is lost: the run ends as for a
        // lost display.
        if (!closing_ && !finished_) {
          window_ = nullptr;
          host_.display_lost("the window was destroyed");
        }
        return 0;
      case WM_SIZE:
        if (window_ && wparam != SIZE_MINIMIZED) relayout();
        return 0;
      case WM_ERASEBKGND: return 1;  // the picture and its bars are painted whole
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (schedule_.redraw_all()) {
          const uint64_t version = host_.picture_version();
          frame_.update(host_.picture(), mode_w_, mode_h_, win::DibPicture::pixel, true);
          picture_.show(dc, frame_, true);
          schedule_.presented(version, now());
        }
        picture_.paint(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_SETCURSOR:
        // Over the picture, the kit draws its own pointer while a program
        // shows one; the system's is hidden then.
        if (LOWORD(lparam) == HTCLIENT) {
          SetCursor(pointer_hidden_ ? nullptr : arrow());
          return TRUE;
        }
        break;
      case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lparam);
        RECT outer{0, 0, mode_w_, layout::display_height(mode_w_)};
        AdjustWindowRectEx(&outer, kWindowed, FALSE, 0);
        info->ptMinTrackSize = {outer.right - outer.left, outer.bottom - outer.top};
        return 0;
      }
      case WM_SYSKEYDOWN:
        // Alt+F4 closes the window, as every window of the system's does.
        if (wparam == VK_F4) break;
        [[fallthrough]];
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
        input_.key(msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN, static_cast<uint32_t>(wparam),
                   static_cast<uint32_t>(lparam), now());
        return 0;
      case WM_SYSCHAR:
      case WM_CHAR: return 0;
      case WM_SYSCOMMAND:
        // F10 and Alt alone open no menu: they are the program's keys.
        if ((wparam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
      case WM_KILLFOCUS:
        if (!closing_) input_.focus_lost();  // closing tells it itself
        return 0;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP: {
        const uint32_t buttons = static_cast<uint32_t>(wparam);
        // A button held keeps the pointer's messages coming outside the
        // window, so that its release is seen.
        if (buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) SetCapture(hwnd);
        else if (GetCapture() == hwnd) ReleaseCapture();
        input_.mouse(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), buttons);
        return 0;
      }
      default: break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  Host &host_;
  const Nanos origin_;
  bool class_known_ = false, class_works_ = false;
  bool finished_ = false;
  bool closing_ = false;  // the kit is destroying the window itself
  bool closed_ = false;   // the user asked the window to close

  HWND window_ = nullptr;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};  // the window's place before full screen
  int mode_w_ = 320, mode_h_ = 200;
  win::DibPicture picture_;
  frame::Frame frame_;
  present::Schedule schedule_;
  bool pointer_hidden_ = false;
  win::Speaker speaker_;  // opened by the first tone

  win::Input input_{host_, *this};
};

}  // namespace

std::unique_ptr<Backend> make_win_backend(Host &host, const BackendSetup &setup,
                                          std::string *error) {
  // The run's files are checked and started before the window opens.
  if (!setup.outputs->start({}, error)) return nullptr;
  return std::make_unique<WinBackend>(host);
}

}  // namespace kit
