#include "screen_image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

void Screen::clear_table(int bits) {
  table_keys_.assign(size_t{1} << bits, kEmpty);
  table_values_.assign(size_t{1} << bits, 0);
  table_count_ = 0;
  table_shift_ = 32 - bits;
}

size_t Screen::table_slot(uint32_t rgb) const {
  const size_t mask = table_keys_.size() - 1;
  size_t i = table_home(rgb);
  while (table_keys_[i] != rgb && table_keys_[i] != kEmpty) i = (i + 1) & mask;
  return i;
}

uint8_t Screen::table_add(uint32_t rgb) {
  if (table_keys_.empty()) clear_table(10);
  const size_t slot = table_slot(rgb);
  if (table_keys_[slot] == rgb) return table_values_[slot];
  const Rgb c{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
              static_cast<uint8_t>(rgb)};
  uint8_t i;
  if (colours_.size() < 256) {
    colours_.push_back(c);
    i = static_cast<uint8_t>(colours_.size() - 1);
  } else {
    i = index_of(c);
  }
  if (2 * (table_count_ + 1) > table_keys_.size()) {
    // Twice the size, every colour in its new slot.
    const std::vector<uint32_t> keys = std::move(table_keys_);
    const std::vector<uint8_t> values = std::move(table_values_);
    clear_table(33 - table_shift_);
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k] != kEmpty) {
        const size_t s = table_slot(keys[k]);
        table_keys_[s] = keys[k];
        table_values_[s] = values[k];
        ++table_count_;
      }
  }
  const size_t s = table_slot(rgb);
  table_keys_[s] = rgb;
  table_values_[s] = i;
  ++table_count_;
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
    reblend_.assign(dest_.h, 0);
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
      table_keys_.clear();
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
    std::fill(pixels_.begin(), pixels_.end(),
              blends() ? table_index(0) : static_cast<uint8_t>(black_));
  }

  // The mode rows to compose again: those the page changed, and those the
  // pointer covers now or covered before (it moved, appeared or went away).
  // Of each, the columns from the first to the last that changed: only
  // those are composed, blended, widened and put.
  page_.update(pic, all, &redo_, &redo_columns_);
  pointer_.move(pic.pointer_shown, pic.pointer_x, pic.pointer_y, mode_w_, mode_h_, all,
                [this](int y, frame::Columns across) {
                  if (across.first >= across.end) return;
                  frame::Columns &c = redo_columns_[y];
                  c = redo_[y] ? frame::Columns{std::min(c.first, across.first),
                                                std::max(c.end, across.end)}
                               : across;
                  redo_[y] = 1;
                });

  changed_ = {height_, -1};
  changed_columns_ = {width_, 0};
  if (!blends()) {
    // Each such row in the screen's indexes is widened once and put on the
    // output rows that show it: at a whole scale only its changed columns
    // (line_ holds other rows' elsewhere), at any other all of it.
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      const present::Span shown = rows_.rows_showing(frame::Rows{r, r});
      const present::Span out_x = rows_.columns_showing(redo_columns_[r]);
      if (shown.empty() || out_x.empty()) continue;
      const bool part = out_x.first > 0 || out_x.end < dest_.w;
      compose(pic, r, line_.data(), part ? redo_columns_[r] : frame::Columns{0, mode_w_});
      rows_.widen_columns(line_.data(), wide_.data(), out_x);
      for (int y = shown.first; y < std::min(shown.end, dest_.h); ++y) put(dest_.y + y, out_x);
    }
  } else {
    // Each such row is composed once into the mode's colours; the output
    // rows that show it, alone or blended with a neighbour, are blended
    // again, top first (the colour table grows in the order colours first
    // appear), and a row showing the same mode row alone as the one above
    // it is that one again. Where each mode pixel becomes a whole number of
    // output pixels across, only the columns that changed in the mode rows
    // a row shows are blended again: the others' colours were given their
    // indexes before, so the new colours still appear in the same order.
    // The rows marked lie between first and end; each is cleared as it is
    // taken, so that the marks start empty next time.
    int first = dest_.h, end = 0;
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      compose(pic, r, &composed_[static_cast<size_t>(r) * mode_w_], redo_columns_[r]);
      const present::Span shown = rgb_rows_.rows_showing(frame::Rows{r, r});
      const int shown_end = std::min(shown.end, dest_.h);
      if (shown.first >= shown_end) continue;
      std::fill(reblend_.begin() + shown.first, reblend_.begin() + shown_end, 1);
      first = std::min(first, shown.first);
      end = std::max(end, shown_end);
    }
    rgb_rows_.frame_changed();
    int made_from = -1;  // the mode row wide_ shows alone, if any
    for (int y = first; y < end; ++y) {
      if (!reblend_[y]) continue;
      reblend_[y] = 0;
      const scale::Tap t = rgb_rows_.tap(y);
      frame::Columns c{0, mode_w_};
      if (whole_across_) {
        c = {mode_w_, 0};
        for (int r = t.first; r <= t.first + (t.weight != 0) && r < mode_h_; ++r)
          if (redo_[r])
            c = {std::min(c.first, redo_columns_[r].first), std::max(c.end, redo_columns_[r].end)};
      }
      const present::Span out_x = whole_across_ ? rows_.columns_showing(c)
                                                : present::Span{0, dest_.w};
      if (out_x.empty()) continue;
      if (out_x.first == 0 && out_x.end == dest_.w) c = {0, mode_w_};  // the whole row
      if (t.weight != 0 || t.first != made_from) {
        blend_row(y, t, c, out_x);
        made_from = t.weight == 0 ? t.first : -1;
      }
      put(dest_.y + y, out_x);
    }
  }
  if (all) {
    changed_ = {0, height_ - 1};
    changed_columns_ = {0, width_};
  }
  return !changed_.empty();
}

template <int N>
void Screen::blend_across(const uint32_t *a, const uint32_t *b, int w, frame::Columns c,
                          uint8_t *out) {
  // An index's N copies are one store where N is 2 or 4, made again only
  // when the colour changes.
  using Wide = std::conditional_t<N == 4, uint32_t, std::conditional_t<N == 2, uint16_t, uint8_t>>;
  constexpr Wide kCopies = static_cast<Wide>(N == 4 ? 0x01010101u : N == 2 ? 0x0101u : 1u);
  // The table's arrays are held here: the stores through `out` could be
  // any byte, so the compiler would load them again for every pixel.
  const uint32_t *keys = table_keys_.empty() ? nullptr : table_keys_.data();
  const uint8_t *values = table_values_.data();
  int shift = table_shift_;
  uint32_t last = ~0u;
  Wide copies = 0;
  for (int x = c.first; x < c.end; ++x, out += N) {
    const uint32_t p = scale::mix_channels(a[x], b[x], w);
    if (p != last) {
      last = p;
      const size_t i = (p * kTableHash) >> shift;
      uint8_t index;
      if (keys && keys[i] == p) {
        index = values[i];
      } else {
        index = table_add(p);  // which may have grown the table
        keys = table_keys_.data();
        values = table_values_.data();
        shift = table_shift_;
      }
      copies = static_cast<Wide>(index * kCopies);
    }
    if constexpr (N == 2 || N == 4) std::memcpy(out, &copies, N);
    else
      for (int k = 0; k < N; ++k) out[k] = static_cast<uint8_t>(copies);
  }
}

void Screen::blend_row(int y, scale::Tap t, frame::Columns c, present::Span out_x) {
  if (!whole_across_) {
    rgb_rows_.row(composed_, y, rgb_line_.data());
    uint32_t last = ~0u;
    uint8_t index = 0;
    for (size_t x = 0; x < wide_.size(); ++x) {
      if (rgb_line_[x] != last) index = table_index(last = rgb_line_[x]);
      wide_[x] = index;
    }
    return;
  }
  // Each mode pixel becomes a whole number of equal ones across: the two
  // mode rows blend pixel by pixel before that as after, and the colours
  // appear in the same order, so each mode pixel is blended, given its
  // index and widened in one pass. A row alone blends with itself, which
  // gives each pixel back.
  const uint32_t *a = &composed_[static_cast<size_t>(t.first) * mode_w_];
  const uint32_t *b = t.weight != 0 ? a + mode_w_ : a;
  uint8_t *out = wide_.data() + out_x.first;
  switch (const int across = dest_.w / mode_w_) {
    case 1: blend_across<1>(a, b, t.weight, c, out); return;
    case 2: blend_across<2>(a, b, t.weight, c, out); return;
    case 3: blend_across<3>(a, b, t.weight, c, out); return;
    case 4: blend_across<4>(a, b, t.weight, c, out); return;
    default: {
      uint32_t last = ~0u;
      uint8_t index = 0;
      for (int x = c.first; x < c.end; ++x, out += across) {
        const uint32_t p = scale::mix_channels(a[x], b[x], t.weight);
        if (p != last) index = table_index(last = p);
        std::memset(out, index, static_cast<size_t>(across));
      }
    }
  }
}

void Screen::compose(const Picture &pic, int r, uint32_t *out, frame::Columns c) const {
  const uint8_t *src = page_.row(r);
  for (int x = c.first; x < c.end; ++x) out[x] = map_[src[x]];
  // The pointer clipped to those columns.
  if (pic.pointer_shown)
    frame::draw_pointer_row(out + c.first, c.end - c.first, pic.pointer_x - c.first,
                            r - pic.pointer_y, black_, white_);
}

void Screen::put(int y, present::Span out_x) {
  uint8_t *out = &pixels_[static_cast<size_t>(y) * width_ + dest_.x + out_x.first];
  const uint8_t *in = wide_.data() + out_x.first;
  const size_t n = static_cast<size_t>(out_x.end - out_x.first);
  if (std::memcmp(out, in, n) == 0) return;
  std::memcpy(out, in, n);
  changed_.first = std::min(changed_.first, y);
  changed_.last = std::max(changed_.last, y);
  const int x = dest_.x + out_x.first;
  changed_columns_ = {std::min(changed_columns_.first, x),
                      std::max(changed_columns_.end, x + static_cast<int>(n))};
}

}  // namespace kit::record
