// How the mode's pixels become the picture's (KIT_SCALE), the same rule for
// the window, the web page, recordings and screenshots.
//
// The 4:3 screen stretches 200 rows to 240, 480, 720 or 960: a whole number
// of output rows cannot stand for each mode row, so nearest-neighbour rows
// come out alternately 2 and 3, or 3 and 4, pixels tall. Three ways out:
//
//   sharp  every mode pixel becomes the same whole block (the largest that
//          fits the 4:3 rectangle, across and down each), and that picture
//          is stretched to the rectangle linearly: rows are all equally tall
//          and an edge between two rows is spread over at most one output
//          row of blended colour.
//   exact  nearest-neighbour straight to the 4:3 rectangle (layout.h's
//          source_row): nothing blended, rows of uneven height.
//   whole  the same whole block for every pixel and nothing blended, the
//          block's height chosen so the picture is as close to 4:3 as whole
//          rows allow; black bars make up the rest.
//
// Everything is integer arithmetic, so every back-end that writes its own
// pixels gives the same ones.
#ifndef KIT_SCALE_H
#define KIT_SCALE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "backend/layout.h"

namespace kit::scale {

// KIT_SCALE's and ?scale='s words.
constexpr std::optional<Scaling> parse(std::string_view word) {
  if (word == "sharp") return Scaling::sharp;
  if (word == "exact") return Scaling::exact;
  if (word == "whole") return Scaling::whole;
  return std::nullopt;
}

constexpr const char *name(Scaling s) {
  switch (s) {
    case Scaling::sharp: return "sharp";
    case Scaling::exact: return "exact";
    case Scaling::whole: return "whole";
  }
  return "?";
}

// The picture's place in a drawable of dw x dh pixels. sharp and exact fill
// the 4:3 rectangle of layout::fit_picture; whole takes the largest whole
// factor across that leaves some whole factor down fitting, and of the two
// factors down nearest the 4:3 height (rounded down and up) the one whose
// height is closer to it, the smaller on a tie. For 320x200 that is 2x2
// (640x400) in 640x480, 3x3 (960x600) in 960x720 and 4x4 (1280x800) in
// 1280x960: no whole number of rows is nearer 4:3 and fits. A drawable too
// small for 1x falls back to exact's rectangle.
constexpr layout::Fit place(Scaling s, int mode_w, int mode_h, int dw, int dh) {
  const layout::Fit fit = layout::fit_picture(mode_w, dw, dh);
  if (s != Scaling::whole || mode_w < 1 || mode_h < 1) return fit;
  const int tall = layout::display_height(mode_w);
  for (int across = dw / mode_w; across >= 1; --across) {
    const int want = across * tall;  // the 4:3 height at this width
    const int lo = std::max(want / mode_h, 1), hi = lo + 1;
    int down = 0;
    for (const int d : {lo, hi}) {
      if (d * mode_h > dh) continue;
      if (down == 0 || std::abs(d * mode_h - want) < std::abs(down * mode_h - want)) down = d;
    }
    if (down == 0) continue;
    const int w = across * mode_w, h = down * mode_h;
    return {across, {(dw - w) / 2, (dh - h) / 2, w, h}};
  }
  return fit;
}

// Where one output pixel (a column or a row) takes its colour: mode pixel
// `first` blended with the next one by weight/256 of that one's colour.
struct Tap {
  int first;
  int weight;  // 0 .. 255; 0 is mode pixel `first` alone
  bool operator==(const Tap &) const = default;
};

// The taps of the `out` pixels along an axis of `mode` pixels. Without
// `linear`, nearest-neighbour: output pixel i shows mode pixel i * mode /
// out (layout::source_row). With it, the mode pixels first become blocks of
// the largest whole size n that fits (n * mode <= out), and the output
// samples that picture linearly at its pixels' middles; where n * mode is
// `out` already, that is nearest-neighbour again.
inline std::vector<Tap> taps(int out, int mode, bool linear) {
  std::vector<Tap> t(std::max(out, 0));
  if (mode < 1) return t;
  const int n = std::max(out / mode, 1), stage = n * mode;
  if (!linear || stage == out) {
    for (int i = 0; i < out; ++i)
      t[i] = {static_cast<int>(static_cast<long long>(i) * mode / out), 0};
    return t;
  }
  // Output pixel i's middle is at (i + 1/2) * stage / out stage pixels;
  // the stage pixel whose middle lies left of it, j, and the next share it
  // by the distance, in units of 1 / (2 * out).
  const long long span = 2LL * out;
  for (int i = 0; i < out; ++i) {
    const long long at = (2LL * i + 1) * stage - out;  // in 1/(2*out) stage pixels, from j = 0's
                                                       // middle
    if (at <= 0) {
      t[i] = {0, 0};
      continue;
    }
    const long long j = at / span, frac = at % span;
    const int a = static_cast<int>(j / n),
              b = static_cast<int>(std::min<long long>(j + 1, stage - 1) / n);
    int w = a == b ? 0 : static_cast<int>((frac * 256 + out) / span);
    int first = a;
    if (w >= 256) {  // as good as the next one alone
      first = b;
      w = 0;
    }
    t[i] = {first, w};
  }
  return t;
}

// The taps across and down for a scaling on the picture's rectangle.
inline std::vector<Tap> columns(Scaling s, int out, int mode) {
  return taps(out, mode, s == Scaling::sharp);
}
inline std::vector<Tap> rows(Scaling s, int out, int mode) {
  return taps(out, mode, s == Scaling::sharp);
}

// One colour channel blended: a's and b's by 256 - w and w, rounded.
constexpr int mix_channel(int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; }

// Four 8-bit channels of a pixel value (any byte order) blended each on
// its own: the lanes of two channels at a time never overflow into each other.
// A pixel blended with itself is itself (a * (256 - w) + a * w rounds back
// to a), and most pixels of two neighbouring rows are the same, so those
// are given back at once.
constexpr uint32_t mix_channels(uint32_t a, uint32_t b, int w) {
  if (a == b) return a;
  const uint32_t v = 256 - static_cast<uint32_t>(w), u = static_cast<uint32_t>(w);
  const uint32_t lo = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * u + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t hi = (((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * u + 0x800080u) &
                      0xFF00FF00u;
  return lo | hi;
}

constexpr Rgb mix(Rgb a, Rgb b, int w) {
  return {static_cast<uint8_t>(mix_channel(a.r, b.r, w)),
          static_cast<uint8_t>(mix_channel(a.g, b.g, w)),
          static_cast<uint8_t>(mix_channel(a.b, b.b, w))};
}

}  // namespace kit::scale

#endif
