/*
 * Turns screen pages and PNG files into pictures of palette indexes and compares two of them pixel
 * by pixel. Indexes are compared, not colours, so two indexes that show the same colour still
 * count as different. When a comparison of equal-sized pictures fails, both are written out as RGB
 * files to look at.
 */
#include "image.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

#include "testing.h"

namespace test {

Image capture_page(int page) {
  Image image(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) image.set(x, y, kit::testing::pixel(page, x, y));
  return image;
}

// Both bounds belong to the part, hence the + 1: x from 24 to 295 gives a width of 272. The
// rectangle must lie inside the picture, since at() does not check its arguments.
Image crop(const Image &image, int minx, int maxx, int miny, int maxy) {
  Image out(maxx - minx + 1, maxy - miny + 1);
  for (int y = miny; y <= maxy; ++y)
    for (int x = minx; x <= maxx; ++x) out.set(x - minx, y - miny, image.at(x, y));
  return out;
}

// A file that cannot be opened or decoded gives a 0 by 0 picture, not an error.
Image read_png(const std::string &path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // Read the indexes themselves, not colours: a shot's pixels are palette indexes.
  png.format = PNG_FORMAT_RGB_COLORMAP;
  // The size macro works from png.format, so the format has to be set before this.
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(png));
  image = Image(png.width, png.height);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, colormap.data()))
    return Image();
  // The read may leave fewer entries than the buffer was sized for; the palette keeps 3 bytes for
  // each real one.
  colormap.resize(png.colormap_entries * 3);
  image.palette = std::move(colormap);
  return image;
}

void write_png(const Image &image, const std::string &path) {
  static const uint8_t palette[16][3] = {
      // clang-format off
      {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
      {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
      {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
      {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
  // clang-format on
  std::vector<uint8_t> rgb(image.pixels.size() * 3);
  // Only the low four bits choose the colour, so index 18 is drawn as colour 2.
  for (size_t i = 0; i < image.pixels.size(); ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = palette[image.pixels[i] & 15][c];
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
}

::testing::AssertionResult same_image(const Image &actual, const Image &expected,
                                      const std::string &name) {
  // Sizes come first because the loops below read both pictures with the bounds of one.
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure()
           << name << ": size " << actual.width << "x" << actual.height << ", expected "
           << expected.width << "x" << expected.height;
  // The count goes up only at a differing pixel, so fx and fy keep the first one in row order.
  long differ = 0;
  int fx = -1, fy = -1;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x)
      if (actual.at(x, y) != expected.at(x, y) && differ++ == 0) fx = x, fy = y;
  if (differ == 0) return ::testing::AssertionSuccess();
  std::filesystem::create_directories("test-output");
  write_png(actual, "test-output/" + name + "-actual.png");
  write_png(expected, "test-output/" + name + "-expected.png");
  return ::testing::AssertionFailure()
         << name << ": first differing pixel (" << fx << ", " << fy
         << "): " << int(actual.at(fx, fy)) << ", expected " << int(expected.at(fx, fy)) << "; "
         << differ << " pixels differ; pictures in test-output/" << name << "-*.png";
}

}  // namespace test
