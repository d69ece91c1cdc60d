#include "screen_image.h"

#include <algorithm>
#include <cstring>

#include "backend/scale.h"

namespace kit::record {

layout::Rect picture_size(Shape shape, int mode_width, int mode_height) {
  if (shape == Shape::pixels) return {0, 0, mode_width, mode_height};
  return {0, 0, 2 * mode_width, 2 * layout::display_height(mode_width)};
}

// --- the screen ------------------------------------------------------------------

uint8_t Screen::index_of(Rgb c) {
  int best = 0, best_distance = 1 << 30;
  for (size_t i = 0; i < colours_.size(); ++i) {
    const int dr = colours_[i].r - c.r, dg = colours_[i].g - c.g, db = colours_[i].b - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t Screen::table_index(uint32_t rgb) {
  const auto known = table_.find(rgb);
  if (known != table_.end()) return known->second;
  const Rgb c{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  uint8_t i;
  if (colours_.size() < 256) {
    colours_.push_back(c);
    i = static_cast<uint8_t>(colours_.size() - 1);
  } else {
    i = index_of(c);
  }
  table_.emplace(rgb, i);
  return i;
}

bool Screen::update(const Picture &pic) {
  if (width_ == 0) {
    const layout::Rect size = picture_size(shape_, pic.width, pic.height);
    width_ = size.w;
    height_ = size.h;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  bool all = false;
  if (pic.width != mode_w_ || pic.height != mode_h_) {
    mode_w_ = pic.width;
    mode_h_ = pic.height;
    dest_ = shape_ == Shape::screen
                ? scale::place(scaling_, mode_w_, mode_h_, width_, height_).dest
                : layout::Rect{0, 0, std::min(mode_w_, width_), std::min(mode_h_, height_)};
    rows_.layout(mode_w_, mode_h_, dest_, shape_ == Shape::screen ? scaling_ : Scaling::exact);
    if (blends()) rgb_rows_.layout(mode_w_, mode_h_, dest_, scaling_);
    line_.assign(mode_w_, 0);
    wide_.assign(dest_.w, 0);
    rgb_line_.assign(std::max(dest_.w, mode_w_), 0);
    if (blends()) composed_.assign(static_cast<size_t>(mode_w_) * mode_h_, 0);
    whole_across_ = mode_w_ > 0 && dest_.w >= mode_w_ && dest_.w % mode_w_ == 0;
    all = true;
  }

  // The mode's palette, and the pointer's two colours where it lacks them.
  std::vector<Rgb> colours(pic.palette, pic.palette + std::clamp(pic.colours, 0, 256));
  for (const Rgb c : {Rgb{0, 0, 0}, Rgb{255, 255, 255}})
    if (colours.size() < 256 && std::find(colours.begin(), colours.end(), c) == colours.end())
      colours.push_back(c);
  if (colours.empty()) colours.push_back(Rgb{0, 0, 0});
  if (colours != base_) {
    base_ = std::move(colours);
    all = true;
    if (blends()) {
      colours_.clear();
      table_.clear();
    } else {
      colours_ = base_;
    }
  }

  if (all) {
    // Blending composes colours and finds their indexes afterwards, black
    // (the margins') first; otherwise each page index has its screen index.
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < pic.colours ? pic.palette[i] : Rgb{0, 0, 0};
      map_[i] = blends() ? uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b : index_of(c);
    }
    black_ = blends() ? 0 : index_of(Rgb{0, 0, 0});
    white_ = blends() ? 0xFFFFFF : index_of(Rgb{255, 255, 255});
    std::fill(pixels_.begin(), pixels_.end(), blends() ? table_index(0) : static_cast<uint8_t>(black_));
  }

  // The mode rows to compose again: those the page changed, and those the
  // pointer covers now or covered before (it moved, appeared or went away).
  page_.update(pic, all, &redo_);
  pointer_.move(pic.pointer_shown, pic.pointer_x, pic.pointer_y, mode_h_, all,
                [this](int y) { redo_[y] = 1; });

  changed_ = {height_, -1};
  if (!blends()) {
    // Each such row in the screen's indexes is widened once and put on the
    // output rows that show it.
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      const present::Span shown = rows_.rows_showing(frame::Rows{r, r});
      if (shown.empty()) continue;
      compose(pic, r, line_.data());
      rows_.widen(line_.data(), wide_.data());
      for (int y = shown.first; y < std::min(shown.end, dest_.h); ++y) put(dest_.y + y);
    }
  } else {
    // Each such row is composed once into the mode's colours; the output
    // rows that show it, alone or blended with a neighbour, are blended
    // again, top first (the colour table grows in the order colours first
    // appear), and a row showing the same mode row alone as the one above
    // it is that one again.
    reblend_.assign(dest_.h, 0);
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      compose(pic, r, &composed_[static_cast<size_t>(r) * mode_w_]);
      const present::Span shown = rgb_rows_.rows_showing(frame::Rows{r, r});
      std::fill(reblend_.begin() + shown.first, reblend_.begin() + std::min(shown.end, dest_.h), 1);
    }
    rgb_rows_.frame_changed();
    int made_from = -1;  // the mode row wide_ shows alone, if any
    for (int y = 0; y < dest_.h; ++y) {
      if (!reblend_[y]) continue;
      const scale::Tap t = rgb_rows_.tap(y);
      if (t.weight != 0 || t.first != made_from) {
        blend_row(y, t);
        made_from = t.weight == 0 ? t.first : -1;
      }
      put(dest_.y + y);
    }
  }
  if (all) changed_ = {0, height_ - 1};
  return !changed_.empty();
}

void Screen::blend_row(int y, scale::Tap t) {
  auto to_indexes = [this](const uint32_t *rgb, size_t n, auto *out) {
    uint32_t last = ~0u;
    uint8_t index = 0;
    for (size_t x = 0; x < n; ++x) {
      if (rgb[x] != last) index = table_index(last = rgb[x]);
      out[x] = index;
    }
  };
  if (!whole_across_) {
    rgb_rows_.row(composed_, y, rgb_line_.data());
    to_indexes(rgb_line_.data(), wide_.size(), wide_.data());
    return;
  }
  // Each mode pixel becomes a whole number of equal ones across: the two
  // mode rows blend pixel by pixel before that as after, and the colours
  // appear in the same order, so the row is blended and given its indexes
  // at the mode's width and widened as indexes.
  const uint32_t *row = &composed_[static_cast<size_t>(t.first) * mode_w_];
  if (t.weight != 0) {
    const uint32_t *next = row + mode_w_;
    for (int x = 0; x < mode_w_; ++x) rgb_line_[x] = scale::mix_channels(row[x], next[x], t.weight);
    row = rgb_line_.data();
  }
  to_indexes(row, static_cast<size_t>(mode_w_), line_.data());
  rows_.widen(line_.data(), wide_.data());
}

void Screen::compose(const Picture &pic, int r, uint32_t *out) const {
  const uint8_t *src = page_.row(r);
  for (int x = 0; x < mode_w_; ++x) out[x] = map_[src[x]];
  if (pic.pointer_shown)
    frame::draw_pointer_row(out, mode_w_, pic.pointer_x, r - pic.pointer_y, black_, white_);
}

void Screen::put(int y) {
  uint8_t *out = &pixels_[static_cast<size_t>(y) * width_ + dest_.x];
  if (std::memcmp(out, wide_.data(), wide_.size()) == 0) return;
  std::memcpy(out, wide_.data(), wide_.size());
  changed_.first = std::min(changed_.first, y);
  changed_.last = std::max(changed_.last, y);
}

}  // namespace kit::record
