// The frame a back-end shows: the visual page in the screen's pixel format,
// at mode resolution, with the mouse pointer drawn over it. Page memory is
// only read; the pointer lives in the frame alone.
//
// Between two presents a program usually changes a few rows (the ticker's
// scroll: 9 of 200), so the frame is brought up to date row by row and says
// which rows changed, and only those are converted and sent to the screen.
// Which rows to look at, the picture's row stamps say (only those written
// since the last update); a picture without them, or from another page than
// the last, is compared row by row.
#ifndef KIT_FRAME_H
#define KIT_FRAME_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "backend/backend.h"
#include "backend/pointer.h"

namespace kit::frame {

// Rows first..last; empty when first > last.
struct Rows {
  int first, last;
  bool empty() const { return first > last; }
  bool operator==(const Rows &) const = default;
};

// The first row from y on (up to h) whose stamp is newer than `seen`; h
// when there is none. Most rows were not written since (the ticker writes 9
// of 200 between frames), so the rows go by in blocks of 16: a stamp newer
// than `seen` makes seen - stamp wrap round past 2^63 (stamps count writes,
// far below that), so one OR of the differences tells whether a block holds
// any, two rows an instruction in the vector registers every x86-64 has.
// Written rows come in runs (a drawing writes neighbouring rows), so a row
// right after a written one is looked at alone before the blocks. With the
// blocks' own stamps (Picture::block_stamps), a block is passed over by its
// one stamp.
inline int next_written(const uint64_t *stamp, const uint64_t *blocks, int y, int h,
                        uint64_t seen) {
  if (y < h && stamp[y] > seen) return y;
  if (blocks) {
    for (int b = y / kStampBlock; y < h; y = ++b * kStampBlock) {
      if (blocks[b] <= seen) continue;
      for (const int end = std::min(h, (b + 1) * kStampBlock); y < end; ++y)
        if (stamp[y] > seen) return y;
    }
    return h;
  }
  using Pair = uint64_t __attribute__((vector_size(16)));
  auto pair = [&](int at) {
    Pair s;
    std::memcpy(&s, stamp + at, sizeof s);
    return seen - s;
  };
  for (; y + 16 <= h; y += 16) {
    const Pair any = (pair(y) | pair(y + 2)) | (pair(y + 4) | pair(y + 6)) |
                     ((pair(y + 8) | pair(y + 10)) | (pair(y + 12) | pair(y + 14)));
    if ((any[0] | any[1]) >> 63) break;
  }
  while (y < h && stamp[y] <= seen) ++y;
  return y;
}

// The columns from the first to the last in which rows a and b of w bytes
// differ (none when they are the same), compared eight bytes at a time from
// either end.
inline Columns differing(const uint8_t *a, const uint8_t *b, int w) {
  auto same8 = [&](int at) {
    uint64_t u, v;
    std::memcpy(&u, a + at, 8);
    std::memcpy(&v, b + at, 8);
    return u == v;
  };
  int first = 0, end = w;
  while (first + 8 <= w && same8(first)) first += 8;
  while (first < w && a[first] == b[first]) ++first;
  while (end - 8 >= first && same8(end - 8)) end -= 8;
  while (end > first && a[end - 1] == b[end - 1]) --end;
  return {first, end};
}

class Frame {
 public:
  // The frame, width * height pixel values row by row.
  const std::vector<uint32_t> &pixels() const { return pixels_; }
  // The rows the last update changed, as runs of neighbouring rows, top
  // first: within the range update returned, rows between two changes
  // (between where the pointer was and where it is) are left out.
  const std::vector<Rows> &runs() const { return runs_; }
  // The columns in which those rows changed, from the first to the last:
  // the frame's width where everything was redone, else those in which the
  // page's rows changed and, where the pointer moved, appeared or went
  // away, where it is and where it was.
  const Columns &columns() const { return columns_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Brings the frame up to date with `pic` on a screen of width x height,
  // each colour turned into a pixel value by map(Rgb), and returns the rows
  // that changed. `all` redoes every row (after the pixel format or the
  // screen changed). Whatever the picture does not cover is black.
  template <class Map>
  Rows update(const Picture &pic, int width, int height, Map map, bool all) {
    const bool pointer = pic.pointer_shown;
    const int pw = std::min(pic.width, width), ph = std::min(pic.pixels ? pic.height : 0, height);
    std::array<Rgb, 256> palette{};
    for (int i = 0; i < 256; ++i)
      palette[i] = pic.palette && i < pic.colours ? pic.palette[i] : Rgb{0, 0, 0};
    if (width != width_ || height != height_ || pw != page_w_ || ph != page_h_ ||
        palette != palette_)
      all = true;
    if (all) {
      width_ = width;
      height_ = height;
      page_w_ = pw;
      page_h_ = ph;
      palette_ = palette;
      for (int i = 0; i < 256; ++i) colours_[i] = map(palette[i]);
      black_ = map(Rgb{0, 0, 0});
      white_ = map(Rgb{255, 255, 255});
      pixels_.assign(static_cast<size_t>(width) * height, black_);
      page_.assign(static_cast<size_t>(pw) * ph, 0);
    }

    // Rows whose page content changed, and those the pointer covers now or
    // covered before (it moved, appeared or went away).
    int first = all ? 0 : height, last = all ? height - 1 : -1;
    auto take = [&](int y) {
      first = std::min(first, y);
      last = std::max(last, y);
    };
    std::vector<bool> &redo = redo_;
    redo.assign(height, all);
    bool page_changed = all;
    Columns changed{pw, 0};  // the page's changed columns
    // Rows not written since the last update are passed over unread; the
    // newest stamp is the highest of the rest, or of every row when the
    // stamps are another picture's.
    const bool stamped = pic.row_stamps && pic.pixels == source_;
    uint64_t newest = stamped ? seen_ : 0;
    for (int y = 0; y < ph; ++y) {
      if (stamped && (y = next_written(pic.row_stamps, pic.block_stamps, y, ph, seen_)) == ph)
        break;
      if (pic.row_stamps) newest = std::max(newest, pic.row_stamps[y]);
      if (all) continue;
      const uint8_t *src = pic.pixels + static_cast<size_t>(y) * pic.width;
      const Columns d = differing(src, &page_[static_cast<size_t>(y) * pw], pw);
      if (d.first < d.end) {
        redo[y] = true;
        page_changed = true;
        take(y);
        changed = {std::min(changed.first, d.first), std::max(changed.end, d.end)};
      }
    }
    source_ = pic.pixels;
    seen_ = newest;
    columns_ = all ? Columns{0, width} : page_changed ? changed : Columns{0, 0};
    // Where the pointer moved, the columns it covers now or covered before.
    pointer_.move(pointer, pic.pointer_x, pic.pointer_y, width, height, all,
                  [&](int y, Columns across) {
                    redo[y] = true;
                    take(y);
                    if (all || across.first >= across.end) return;
                    columns_ = columns_.end == 0 ? across
                                                 : Columns{std::min(columns_.first, across.first),
                                                           std::max(columns_.end, across.end)};
                  });

    for (int y = first; y <= last; ++y) {
      if (!redo[y]) continue;
      uint32_t *out = &pixels_[static_cast<size_t>(y) * width];
      int x = 0;
      if (y < ph) {
        const uint8_t *src = pic.pixels + static_cast<size_t>(y) * pic.width;
        std::memcpy(&page_[static_cast<size_t>(y) * pw], src, pw);
        for (; x < pw; ++x) out[x] = colours_[src[x]];
      }
      std::fill(out + x, out + width, black_);
      if (pointer) draw_pointer_row(out, width, pic.pointer_x, y - pic.pointer_y, black_, white_);
    }
    runs_.clear();
    for (int y = first; y <= last; ++y) {
      if (!redo[y]) continue;
      if (!runs_.empty() && runs_.back().last == y - 1) runs_.back().last = y;
      else runs_.push_back({y, y});
    }
    return {first, last};
  }

 private:
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> page_;  // the page as last composed
  std::vector<bool> redo_;     // update's rows to compose, kept to spare an allocation
  std::vector<Rows> runs_;
  Columns columns_{0, 0};
  const uint8_t *source_ = nullptr;  // the pixels last composed from
  uint64_t seen_ = 0;                // the highest row stamp among them
  int width_ = 0, height_ = 0, page_w_ = -1, page_h_ = -1;
  std::array<Rgb, 256> palette_{};
  std::array<uint32_t, 256> colours_{};
  uint32_t black_ = 0, white_ = 0;
  PointerPlace pointer_;
};

}  // namespace kit::frame

#endif
