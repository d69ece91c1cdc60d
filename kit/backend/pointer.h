// The mouse pointer that the frame (frame.h) draws over the picture: the
// same arrow in the window, on the web page, in recordings and screenshots.
#ifndef KIT_POINTER_H
#define KIT_POINTER_H

namespace kit::frame {

// Columns first .. end - 1.
struct Columns {
  int first, end;
  bool operator==(const Columns &) const = default;
};

// An arrow in the manner of a DOS mouse driver's default one: white with a
// black outline, its hot spot at the tip, the top-left pixel. ' ' leaves the
// picture showing through.
inline constexpr int kPointerWidth = 11;
inline constexpr int kPointerHeight = 16;
inline constexpr const char *kPointerShape[kPointerHeight] = {
    "B          ",  //
    "BB         ",  //
    "BWB        ",  //
    "BWWB       ",  //
    "BWWWB      ",  //
    "BWWWWB     ",  //
    "BWWWWWB    ",  //
    "BWWWWWWB   ",  //
    "BWWWWWWWB  ",  //
    "BWWWWWWWWB ",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB    ",  //
    "BWB BWWB   ",  //
    "BB   BWWB  ",  //
    "B    BWWB  ",  //
    "      BB   ",  //
};

// Where the pointer was last drawn over a picture, to tell which rows, and
// which columns of them, to draw again.
class PointerPlace {
 public:
  // The columns of a row `width` pixels wide that the pointer covers with
  // its hot spot at column x (first >= end when it covers none).
  static Columns columns(int x, int width) {
    return {x > 0 ? x : 0, x + kPointerWidth < width ? x + kPointerWidth : width};
  }

  // The pointer is now shown (or not) with its hot spot at x, y: when it
  // moved, appeared or went away, or when `all`, mark(row, columns) is
  // called for each row of a picture `width` x `height` it covered before
  // or covers now, with the columns it covered or covers there (columns()).
  template <class Mark>
  void move(bool shown, int x, int y, int width, int height, bool all, Mark mark) {
    const bool moved = shown != shown_ || x != x_ || y != y_;
    auto rows = [&](bool on, int left, int top) {
      if (!on) return;
      const Columns across = columns(left, width);
      const int end = top + kPointerHeight < height ? top + kPointerHeight : height;
      for (int r = top > 0 ? top : 0; r < end; ++r) mark(r, across);
    };
    if (moved || all) {
      rows(shown_, x_, y_);
      rows(shown, x, y);
    }
    shown_ = shown;
    x_ = x;
    y_ = y;
  }

 private:
  bool shown_ = false;
  int x_ = 0, y_ = 0;
};

// Draws row r of the pointer (0 its hot spot's row) over a row of `width`
// pixels, the hot spot at column x: its white and black as the values
// given, clipped to the row. The window's frame and the recordings' screen
// image both draw it so.
template <class T>
void draw_pointer_row(T *row, int width, int x, int r, T black, T white) {
  if (r < 0 || r >= kPointerHeight) return;
  for (int c = 0; c < kPointerWidth; ++c) {
    const int at = x + c;
    const char p = kPointerShape[r][c];
    if (at < 0 || at >= width || p == ' ') continue;
    row[at] = p == 'W' ? white : black;
  }
}

}  // namespace kit::frame

#endif
