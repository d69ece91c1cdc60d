// The window's picture in a DIB section (picture.h).
#include "win/picture.h"

#include "backend/scale.h"

namespace kit::win {

bool DibPicture::layout(HDC window, int mode_w, int mode_h, int w, int h, Scaling scaling) {
  release();
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first, as the frame's
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  bitmap_ = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) return false;
  memory_ = CreateCompatibleDC(window);
  if (!memory_) {
    release();
    return false;
  }
  previous_ = SelectObject(memory_, bitmap_);
  bits_ = static_cast<uint32_t *>(bits);
  // A new DIB section is all zeros: black, the bars around the picture.
  fit_ = scale::place(scaling, mode_w, mode_h, width_, height_);
  rows_.layout(mode_w, mode_h, fit_.dest, scaling);
  return true;
}

void DibPicture::show(HDC window, const frame::Frame &frame, bool all) {
  if (!bits_) return;
  const layout::Rect &d = fit_.dest;
  auto put = [&](frame::Rows rows) {
    const present::Span span = rows_.draw(frame.pixels(), rows, bits_, static_cast<size_t>(width_));
    if (span.empty()) return;
    BitBlt(window, d.x, d.y + span.first, d.w, span.end - span.first, memory_, d.x,
           d.y + span.first, SRCCOPY);
  };
  if (all) {
    put({0, frame.height() - 1});
  } else {
    for (const frame::Rows &run : frame.runs()) put(run);
  }
  // GDI keeps drawing calls in a batch of its own; the picture is to show now.
  GdiFlush();
}

void DibPicture::paint(HDC window, const RECT &area) const {
  if (!memory_) return;
  BitBlt(window, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_,
         area.left, area.top, SRCCOPY);
}

void DibPicture::release() {
  if (memory_) {
    if (previous_) SelectObject(memory_, previous_);
    DeleteDC(memory_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  memory_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
}

}  // namespace kit::win
