// A copy of the visual page and its palette, kept to tell which rows a
// picture changed since the last look: the headless back-end's frames (a
// frame is a change of the page's pixels or palette) and a recording's
// screen take it. Unlike frame::Frame it composes nothing, so a look costs
// the rows written since, compared byte for byte, and no pixel conversion.
//
// Which rows to compare the picture's row stamps say (only those written
// since the last look); a picture without them, or from another page than
// the last, is compared row by row.
#ifndef KIT_PAGE_COPY_H
#define KIT_PAGE_COPY_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"

namespace kit::frame {

class PageCopy {
 public:
  // Brings the copy up to date with `pic` (a graphics mode's) and returns
  // the rows that changed; every row when the size or the palette changed,
  // when `all` asks for it, or at the first look after forget(). With
  // `changed` given, it says row by row which rows those were; with
  // `columns` too, row by row the columns from the first to the last that
  // changed (differing(); the whole width for every row when all did).
  Rows update(const Picture &pic, bool all, std::vector<uint8_t> *changed = nullptr,
              std::vector<Columns> *columns = nullptr) {
    const int w = std::max(pic.width, 0), h = pic.pixels ? std::max(pic.height, 0) : 0;
    const int colours = pic.palette ? std::clamp(pic.colours, 0, 256) : 0;
    if (w != width_ || h != height_ || colours != static_cast<int>(palette_.size()) ||
        (colours > 0 && std::memcmp(pic.palette, palette_.data(), colours * sizeof(Rgb)) != 0))
      all = true;
    if (all) {
      width_ = w;
      height_ = h;
      palette_.assign(pic.palette, pic.palette + colours);
      // Every row is copied in below, so the copy is taken unfilled.
      const size_t size = static_cast<size_t>(w) * h;
      if (size != size_) page_.reset(new uint8_t[size]);
      size_ = size;
    }
    if (changed) changed->assign(h, all);
    if (columns) columns->assign(h, all ? Columns{0, w} : Columns{0, 0});
    Rows rows{all ? 0 : h, all ? h - 1 : -1};
    const bool stamped = !all && pic.row_stamps && pic.pixels == source_;
    uint64_t newest = seen_;
    if (!stamped) newest = 0;
    for (int y = 0; y < h; ++y) {
      // Past the rows not written since, in a loop of their own.
      if (stamped && (y = next_written(pic.row_stamps, pic.block_stamps, y, h, seen_)) == h) break;
      if (pic.row_stamps) newest = std::max(newest, pic.row_stamps[y]);
      const uint8_t *src = pic.pixels + static_cast<size_t>(y) * w;
      uint8_t *kept = &page_[static_cast<size_t>(y) * w];
      if (!all && std::memcmp(src, kept, w) == 0) continue;
      if (columns && !all) (*columns)[y] = frame::differing(src, kept, w);
      std::memcpy(kept, src, w);
      if (changed) (*changed)[y] = 1;
      rows.first = std::min(rows.first, y);
      rows.last = std::max(rows.last, y);
    }
    source_ = pic.pixels;
    seen_ = newest;
    return rows;
  }

  // The next update takes every row as changed (after a text mode).
  void forget() {
    width_ = height_ = -1;
    source_ = nullptr;
  }

  // Row y of the page as last seen, width() bytes.
  const uint8_t *row(int y) const { return &page_[static_cast<size_t>(y) * width_]; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::unique_ptr<uint8_t[]> page_;
  size_t size_ = 0;  // page_'s bytes
  std::vector<Rgb> palette_;
  const uint8_t *source_ = nullptr;  // the pixels last looked at
  uint64_t seen_ = 0;                // the highest row stamp among them
  int width_ = -1, height_ = -1;
};

}  // namespace kit::frame

#endif
