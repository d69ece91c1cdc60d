// Where the picture lands in the window (or any 4:3 picture of the screen:
// a recording, a web page), and how window points and mode
// pixels correspond.
//
// A CRT showed every 320x200 mode across a 4:3 tube, so each pixel was 1.2
// times as tall as wide. The window keeps that: the picture fills a 4:3
// rectangle of width scale * mode width, centred with black bars around it,
// with the largest whole scale the drawable allows so that every mode pixel
// becomes the same number of columns. Rows are spread over the rectangle's
// height by the rule in source_row, nearest-neighbour, never blended.
#ifndef KIT_LAYOUT_H
#define KIT_LAYOUT_H

#include <algorithm>

namespace kit::layout {

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect &) const = default;
};

struct Point {
  int x, y;
  bool operator==(const Point &) const = default;
};

// The height a mode of this width has on a 4:3 screen (240 for 320).
constexpr int display_height(int mode_width) { return mode_width * 3 / 4; }

struct Fit {
  int scale;  // whole-number scale, or 0 when the drawable is smaller than 1x
  Rect dest;  // the picture's rectangle in drawable pixels
};

// The picture's place in a drawable of dw x dh pixels.
constexpr Fit fit_picture(int mode_width, int dw, int dh) {
  const int bw = mode_width, bh = display_height(mode_width);
  const int scale = std::min(dw / bw, dh / bh);
  int w, h;
  if (scale >= 1) {
    w = bw * scale;
    h = bh * scale;
  } else if (dw * bh <= dh * bw) {  // too small even for 1x: shrink, keeping 4:3
    w = dw;
    h = dw * bh / bw;
  } else {
    h = dh;
    w = dh * bw / bh;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {scale, {(dw - w) / 2, (dh - h) / 2, w, h}};
}

// The mode row shown on row `row` of a picture `rows` tall.
constexpr int source_row(int row, int rows, int mode_height) {
  return static_cast<int>(static_cast<long long>(row) * mode_height / rows);
}

// The first row of a picture `rows` tall that shows mode row `row` (or,
// for row == mode_height, the picture's height): rows r .. r+1 of the mode
// show on picture rows first_row_showing(r) up to first_row_showing(r+1).
constexpr int first_row_showing(int row, int rows, int mode_height) {
  return static_cast<int>((static_cast<long long>(row) * rows + mode_height - 1) / mode_height);
}

// The mode pixel under a drawable pixel, clamped to the screen.
constexpr Point to_mode(const Rect &dest, int mode_width, int mode_height, int dx, int dy) {
  auto axis = [](int d, int origin, int span, int pixels) {
    const long long v = static_cast<long long>(d - origin) * pixels;
    const int p = v < 0 ? -1 : static_cast<int>(v / span);
    return std::clamp(p, 0, pixels - 1);
  };
  return {axis(dx, dest.x, dest.w, mode_width), axis(dy, dest.y, dest.h, mode_height)};
}

// The drawable pixel at the middle of the ones that show mode pixel (x, y),
// so that to_mode brings it back to (x, y).
constexpr Point to_drawable(const Rect &dest, int mode_width, int mode_height, int x, int y) {
  auto axis = [](int p, int origin, int span, int pixels) {
    auto first = [&](int q) {  // the first drawable pixel showing mode pixel q
      return static_cast<int>((static_cast<long long>(q) * span + pixels - 1) / pixels);
    };
    const int lo = first(p), hi = std::max(first(p + 1) - 1, lo);
    return origin + (lo + hi) / 2;
  };
  return {axis(std::clamp(x, 0, mode_width - 1), dest.x, dest.w, mode_width),
          axis(std::clamp(y, 0, mode_height - 1), dest.y, dest.h, mode_height)};
}

// The window's scale when it opens: the largest whole multiple of the 4:3
// picture that fits in `share` (a fraction) of the usable desktop, at least 1.
constexpr int default_scale(int mode_width, int usable_w, int usable_h, double share = 0.8) {
  const int bw = mode_width, bh = display_height(mode_width);
  const int s =
      std::min(static_cast<int>(usable_w * share) / bw, static_cast<int>(usable_h * share) / bh);
  return std::max(s, 1);
}

}  // namespace kit::layout

#endif
