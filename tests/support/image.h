// Pictures for tests: a page of palette indexes, compared whole, with the
// first differing pixel named and both pictures saved when they differ.
#ifndef TESTS_SUPPORT_IMAGE_H
#define TESTS_SUPPORT_IMAGE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // palette indexes, row by row
  // The colours the indexes show, red, green and blue a colour, where the
  // picture came with them (read_png); empty otherwise.
  std::vector<uint8_t> palette;

  Image() = default;
  Image(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  void set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = v;
  }
  void fill(int minx, int maxx, int miny, int maxy, uint8_t v) {
    for (int y = miny; y <= maxy; ++y)
      for (int x = minx; x <= maxx; ++x) set(x, y, v);
  }
};

// A page of the headless kit's adapter, 320 by 200.
Image capture_page(int page);
// The part of `image` inside the rectangle (inclusive).
Image crop(const Image &image, int minx, int maxx, int miny, int maxy);
// An 8-bit indexed PNG, as the headless back-end's shots write them.
Image read_png(const std::string &path);
// Writes an image with the 16-colour palette, for a person to look at.
void write_png(const Image &image, const std::string &path);

// Equal, or which pixel differs first (and how many do). On a difference
// both pictures go to test-output/<name>-actual.png and -expected.png in the
// working directory.
::testing::AssertionResult same_image(const Image &actual, const Image &expected,
                                      const std::string &name);

}  // namespace test

#endif
