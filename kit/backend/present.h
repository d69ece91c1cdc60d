// Putting the frame (frame.h) on a screen, the same for every screen
// back-end and for recordings: when a present is due, which output rows
// show which mode rows, and spreading the frame's mode rows over a picture
// of any size by the scaling's rule (scale.h).
#ifndef KIT_PRESENT_H
#define KIT_PRESENT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/scale.h"

namespace kit::present {

// The VGA shows the 320x200 modes at 70 frames a second; presenting more
// often than that would only show frames no CRT ever did, at the cost of
// the time the program's own pauses are made of.
inline constexpr Nanos kFramePeriod = 1'000'000'000 / 70;

// When to present: only when the picture changed since the last present
// (its Host::picture_version), or all of it must be shown again, and no
// sooner than a frame period after the last.
class Schedule {
 public:
  bool changed(uint64_t version) const { return redraw_ || version != shown_; }
  bool due(uint64_t version, Nanos now) const {
    return changed(version) && now - last_ >= kFramePeriod;
  }
  // The earliest moment a change may be presented.
  Nanos next() const { return last_ + kFramePeriod; }

  // The whole picture is to be shown again at the next present (the screen
  // was laid out anew, or uncovered); until then redraw_all() says so.
  void redraw() { redraw_ = true; }
  bool redraw_all() const { return redraw_; }

  // The picture of `version` was presented at `at`.
  void presented(uint64_t version, Nanos at) {
    shown_ = version;
    redraw_ = false;
    last_ = at;
  }

 private:
  uint64_t shown_ = ~uint64_t{0};
  bool redraw_ = true;  // a screen starts with nothing on it
  Nanos last_ = -kFramePeriod;
};

// Output rows first .. end - 1; none when first >= end.
struct Span {
  int first, end;
  bool empty() const { return first >= end; }
  bool operator==(const Span &) const = default;
};

// The rows of a picture `rows` tall that show mode rows `shown` of a mode
// `mode_height` tall (see layout::source_row).
inline Span rows_showing(frame::Rows shown, int rows, int mode_height) {
  if (shown.empty()) return {0, 0};
  return {layout::first_row_showing(shown.first, rows, mode_height),
          std::min(layout::first_row_showing(shown.last + 1, rows, mode_height), rows)};
}

// The mode column each of the `width` columns of a picture shows.
inline std::vector<int> column_table(int width, int mode_width) {
  std::vector<int> columns(std::max(width, 0));
  for (int x = 0; x < width; ++x)
    columns[x] = static_cast<int>(static_cast<long long>(x) * mode_width / width);
  return columns;
}

// Blends two pixel values of four 8-bit channels (scale::mix_channels).
struct ChannelMix {
  template <class Pixel>
  Pixel operator()(Pixel a, Pixel b, int w) const {
    return static_cast<Pixel>(scale::mix_channels(a, b, w));
  }
};

// Spreads the frame's mode rows over a rectangle of an output buffer of
// Pixel values by a scaling's rule (scale.h). A row that shows one mode row
// alone is that row widened once, by a whole factor where the picture is a
// whole multiple of the mode's width, and the output rows below it that
// show the same mode row are copies of it; a row between two (sharp's
// linear step) blends the two widened rows by Mix, which makes one pixel
// value of two and a weight of the second out of 256, and gives a pixel
// blended with itself back unchanged. Widened by a whole factor, the two
// rows are blended at the mode's width and then widened, the same pixels
// for a third of the blending (a half at 2x, a quarter at 4x), and equal
// pixels of the two (most: the rows above and below an edge) not blended.
template <class Pixel, class Mix = ChannelMix>
class Spreader {
 public:
  // A mode of mode_w x mode_h shown on `dest`, the picture's rectangle in
  // the output buffer.
  void layout(int mode_w, int mode_h, const layout::Rect &dest, Scaling scaling = Scaling::exact,
              Mix mix = Mix{}) {
    mode_w_ = mode_w;
    mode_h_ = mode_h;
    dest_ = dest;
    mix_ = mix;
    columns_ = scale::columns(scaling, dest.w, mode_w);
    rows_ = scale::rows(scaling, dest.h, mode_h);
    blend_across_ = std::any_of(columns_.begin(), columns_.end(),
                                [](const scale::Tap &t) { return t.weight != 0; });
    scale_ = !blend_across_ && mode_w > 0 && dest.w >= mode_w && dest.w % mode_w == 0
                 ? dest.w / mode_w
                 : 0;
    line_.assign(2 * static_cast<size_t>(std::max(dest.w, 0)), Pixel{});
    line_row_[0] = line_row_[1] = -1;
  }
  const layout::Rect &dest() const { return dest_; }

  // The rows of the picture's rectangle that show mode rows `shown`, alone
  // or blended with a neighbour.
  Span rows_showing(frame::Rows shown) const {
    if (shown.empty()) return {0, 0};
    const auto lo = std::partition_point(rows_.begin(), rows_.end(), [&](const scale::Tap &t) {
      return t.first + (t.weight != 0) < shown.first;
    });
    const auto hi = std::partition_point(
        lo, rows_.end(), [&](const scale::Tap &t) { return t.first <= shown.last; });
    return {static_cast<int>(lo - rows_.begin()), static_cast<int>(hi - rows_.begin())};
  }

  // One mode row across the picture's width: at a whole scale each pixel
  // becomes `scale` equal ones (a fixed count the compiler unrolls), and
  // other widths take the column table, blending where it says.
  void widen(const uint32_t *in, Pixel *out) const {
    if (scale_ > 0) {
      widen_part(in, out, 0, mode_w_);
      return;
    }
    if (!blend_across_) {
      for (int x = 0; x < dest_.w; ++x) out[x] = static_cast<Pixel>(in[columns_[x].first]);
      return;
    }
    for (int x = 0; x < dest_.w; ++x) {
      const scale::Tap t = columns_[x];
      out[x] = t.weight == 0 ? static_cast<Pixel>(in[t.first])
                             : mix_(static_cast<Pixel>(in[t.first]),
                                    static_cast<Pixel>(in[t.first + 1]), t.weight);
    }
  }

  // The columns of the picture's rectangle that show mode columns `across`
  // (clipped to the mode): at a whole scale just those, at any other the
  // whole width, which draw() then writes.
  Span columns_showing(frame::Columns across) const {
    if (scale_ == 0) return {0, dest_.w};
    const int x0 = std::clamp(across.first, 0, mode_w_), x1 = std::clamp(across.end, 0, mode_w_);
    return x0 < x1 ? Span{x0 * scale_, x1 * scale_} : Span{0, 0};
  }

  // Output columns `out_x` (as columns_showing gives them) of one mode row
  // widened into the same columns of `out`; the whole row at a scale that
  // is not whole.
  void widen_columns(const uint32_t *in, Pixel *out, Span out_x) const {
    if (scale_ == 0) {
      widen(in, out);
      return;
    }
    if (out_x.empty()) return;
    widen_part(in + out_x.first / scale_, out + out_x.first, 0, (out_x.end - out_x.first) / scale_);
  }

  // Writes the output rows that show mode rows `shown` of `frame` (mode_w x
  // mode_h pixel values) into `base`, `pitch` pixels a row, and says which
  // rows of the picture's rectangle they were; of those rows only the
  // columns that show mode columns `across` (columns_showing).
  Span draw(const std::vector<uint32_t> &frame, frame::Rows shown, Pixel *base, size_t pitch,
            frame::Columns across = {0, 1 << 30}) const {
    const Span span = rows_showing(shown);
    const Span out_x = columns_showing(across);
    if (out_x.empty()) return span;
    const bool part = scale_ > 0 && (out_x.first > 0 || out_x.end < dest_.w);
    const int x0 = out_x.first / std::max(scale_, 1), x1 = out_x.end / std::max(scale_, 1);
    const Pixel *made = nullptr;
    int made_from = -1;
    const size_t w = static_cast<size_t>(out_x.end - out_x.first);
    frame_changed();
    for (int y = span.first; y < span.end; ++y) {
      Pixel *out = base + static_cast<size_t>(dest_.y + y) * pitch + dest_.x + out_x.first;
      const scale::Tap t = rows_[y];
      const uint32_t *in = frame.data() + static_cast<size_t>(t.first) * mode_w_;
      if (t.weight != 0) {
        if (part) blend_part(in, in + mode_w_, t.weight, out, x0, x1);
        else blend(frame, t, out);
        continue;
      }
      if (t.first == made_from) {
        std::memcpy(out, made, w * sizeof(Pixel));
        continue;
      }
      if (part) widen_part(in + x0, out, 0, x1 - x0);
      else widen(in, out);
      made = out;
      made_from = t.first;
    }
    return span;
  }

  // Where row y of the picture's rectangle takes its colours from.
  scale::Tap tap(int y) const { return rows_[y]; }

  // Row y of the picture's rectangle alone, into `out` (dest.w pixels).
  void row(const std::vector<uint32_t> &frame, int y, Pixel *out) const {
    const scale::Tap t = rows_[y];
    if (t.weight == 0) widen(frame.data() + static_cast<size_t>(t.first) * mode_w_, out);
    else blend(frame, t, out);
  }
  // Forgets the widened rows kept for blending: the frame changed.
  void frame_changed() const { line_row_[0] = line_row_[1] = -1; }

 private:
  void blend(const std::vector<uint32_t> &frame, scale::Tap t, Pixel *out) const {
    const uint32_t *upper = frame.data() + static_cast<size_t>(t.first) * mode_w_;
    if (scale_ > 0) {
      blend_part(upper, upper + mode_w_, t.weight, out, 0, mode_w_);
      return;
    }
    const Pixel *a = widened(frame, t.first), *b = widened(frame, t.first + 1);
    for (int x = 0; x < dest_.w; ++x) out[x] = mix_(a[x], b[x], t.weight);
  }
  // Mode row `row` widened, in one of two lines kept for the blended rows.
  const Pixel *widened(const std::vector<uint32_t> &frame, int row) const {
    const size_t w = static_cast<size_t>(dest_.w);
    for (int i = 0; i < 2; ++i)
      if (line_row_[i] == row) return &line_[i * w];
    const int i = row & 1;  // neighbouring rows take different lines
    widen(frame.data() + static_cast<size_t>(row) * mode_w_, &line_[i * w]);
    line_row_[i] = row;
    return &line_[i * w];
  }
  // At a whole scale: mode pixels x0 .. x1 - 1 of a row widened into `out`,
  // and of two rows blended (their row's weight) and widened, each a fixed
  // count of equal pixels the compiler unrolls.
  void widen_part(const uint32_t *in, Pixel *out, int x0, int x1) const {
    switch (scale_) {
      case 1: copy(in + x0, out, x1 - x0); return;
      case 2: widen_by<2>(in + x0, out, x1 - x0); return;
      case 3: widen_by<3>(in + x0, out, x1 - x0); return;
      case 4: widen_by<4>(in + x0, out, x1 - x0); return;
      default:
        for (int x = x0; x < x1; ++x, out += scale_)
          std::fill_n(out, scale_, static_cast<Pixel>(in[x]));
    }
  }
  void blend_part(const uint32_t *a, const uint32_t *b, int w, Pixel *out, int x0, int x1) const {
    switch (scale_) {
      case 1: blend_by<1>(a + x0, b + x0, w, out, x1 - x0); return;
      case 2: blend_by<2>(a + x0, b + x0, w, out, x1 - x0); return;
      case 3: blend_by<3>(a + x0, b + x0, w, out, x1 - x0); return;
      case 4: blend_by<4>(a + x0, b + x0, w, out, x1 - x0); return;
      default:
        for (int x = x0; x < x1; ++x, out += scale_)
          std::fill_n(out, scale_, blended(a[x], b[x], w));
    }
  }
  void copy(const uint32_t *in, Pixel *out, int n) const {
    if constexpr (std::is_same_v<Pixel, uint32_t>)
      std::memcpy(out, in, static_cast<size_t>(n) * sizeof *out);
    else
      for (int x = 0; x < n; ++x) out[x] = static_cast<Pixel>(in[x]);
  }
  Pixel blended(uint32_t a, uint32_t b, int w) const {
    return a == b ? static_cast<Pixel>(a) : mix_(static_cast<Pixel>(a), static_cast<Pixel>(b), w);
  }
  template <int N>
  void blend_by(const uint32_t *a, const uint32_t *b, int w, Pixel *out, int n) const {
    for (int x = 0; x < n; ++x, out += N) {
      const Pixel p = blended(a[x], b[x], w);
      for (int k = 0; k < N; ++k) out[k] = p;
    }
  }
  template <int N>
  void widen_by(const uint32_t *in, Pixel *out, int n) const {
    if constexpr (sizeof(Pixel) == 1 && (N == 2 || N == 4)) {
      // A recording's indexes: each one's N copies are one store.
      using Wide = std::conditional_t<N == 2, uint16_t, uint32_t>;
      constexpr Wide kCopies = static_cast<Wide>(N == 2 ? 0x0101u : 0x01010101u);
      for (int x = 0; x < n; ++x, out += N) {
        const Wide v = static_cast<Wide>(static_cast<uint8_t>(in[x]) * kCopies);
        std::memcpy(out, &v, N);
      }
      return;
    }
    for (int x = 0; x < n; ++x, out += N)
      for (int k = 0; k < N; ++k) out[k] = static_cast<Pixel>(in[x]);
  }

  int mode_w_ = 1, mode_h_ = 1, scale_ = 1;
  bool blend_across_ = false;
  layout::Rect dest_{0, 0, 1, 1};
  std::vector<scale::Tap> columns_{{0, 0}};  // picture column -> mode columns
  std::vector<scale::Tap> rows_{{0, 0}};     // picture row -> mode rows
  Mix mix_{};
  mutable std::vector<Pixel> line_;  // two widened rows for blending
  mutable int line_row_[2] = {-1, -1};
};

}  // namespace kit::present

#endif
