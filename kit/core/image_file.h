// What every build's image files share: the answers an image operation
// gives, the largest picture the kit reads, and how a file's colours are
// taken to the palette in force. Freestanding, like the rest of kit/core/.
#ifndef KIT_CORE_IMAGE_FILE_H
#define KIT_CORE_IMAGE_FILE_H

#include <stdint.h>

#include "core/types.h"

namespace kit::image {

// The answers of the image operations, the same numbers as fg.h's
// FG_IMAGE_ names (the kit checks that they agree).
enum Status : int {
  kOk = 0,
  kNoFile = 1,       // no such file, a folder, or not to be opened
  kNotImage = 2,     // not a file of the kind: its signature, version or encoding
  kColours = 3,      // a colour form the kit does not read, or no palette where one must be
  kSize = 4,         // dimensions of 0, inconsistent, or above kMaxSide
  kTruncated = 5,    // the file ends before its pixels or its palette do
  kNoGraphics = 6,   // no graphics mode is in force
  kWriteFailed = 7,  // the file could not be written whole
  kNoPixels = 8,     // the rectangle has no pixel on the page
  kNotInBuild = 9,   // this build reads or writes no files of the kind
};

// The widest and the tallest picture the kit reads: three times the
// largest page's width, so that a picture made for another screen is shown
// clipped, while a header that claims more is refused before anything is
// read (a row of the largest fits the decoders' fixed buffers).
inline constexpr int kMaxSide = 2048;

// The squared distance of two colours, each component weighed the same.
inline int distance(const Rgb &a, const Rgb &b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

// For each of the `count` colours of a file, the entry of `shown` (the
// `shown_count` colours the page shows) nearest to it; of two as near, the
// lower. `map` takes `count` entries.
inline void nearest(const Rgb *file, int count, const Rgb *shown, int shown_count, uint8_t *map) {
  for (int i = 0; i < count; ++i) {
    int best = 0, best_distance = 1 << 30;
    for (int j = 0; j < shown_count; ++j) {
      const int d = distance(file[i], shown[j]);
      if (d < best_distance) {
        best = j;
        best_distance = d;
      }
    }
    map[i] = static_cast<uint8_t>(best);
  }
}

}  // namespace kit::image

#endif
