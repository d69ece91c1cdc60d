// The window's picture: a DIB section the size of the window's client
// area, into which the kit's own scaling (backend/present.h) spreads the
// frame's changed rows, and from which those rows are copied onto the
// window. The system scales nothing, so the window shows the pixels every
// other back-end computes.
#ifndef KIT_WIN_PICTURE_H
#define KIT_WIN_PICTURE_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/present.h"

namespace kit::win {

class DibPicture {
 public:
  DibPicture() = default;
  DibPicture(const DibPicture &) = delete;
  DibPicture &operator=(const DibPicture &) = delete;
  ~DibPicture() { release(); }

  // Lays a mode of mode_w x mode_h out on a client area of w x h pixels by
  // `scaling`: a new, black DIB section, which the next show() fills.
  // False when the system gives no DIB section.
  bool layout(HDC window, int mode_w, int mode_h, int w, int h, Scaling scaling);
  const layout::Fit &fit() const { return fit_; }
  bool ready() const { return bits_ != nullptr; }

  // A colour as the DIB section's 32-bit pixel: blue in the low byte.
  static uint32_t pixel(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

  // Spreads the frame's changed rows (its runs, or all of it) into the DIB
  // section and copies the rows they cover onto the window.
  void show(HDC window, const frame::Frame &frame, bool all);
  // Copies a rectangle of the DIB section onto the window (WM_PAINT's).
  void paint(HDC window, const RECT &area) const;

 private:
  void release();

  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint32_t *bits_ = nullptr;
  int width_ = 0, height_ = 0;
  layout::Fit fit_{1, {0, 0, 1, 1}};
  present::Spreader<uint32_t> rows_;
};

}  // namespace kit::win

#endif
