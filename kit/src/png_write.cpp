#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kit {

bool write_png(const std::string &path, const Picture &picture, std::string *error) {
  if (!picture.pixels || picture.colours < 1 || picture.colours > 256) {
    *error = "no graphics mode is in force";
    return false;
  }
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    *error = path + ": libpng could not write it";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours(picture.colours);
  for (int i = 0; i < picture.colours; ++i)
    colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  png_set_PLTE(png, info, colours.data(), picture.colours);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.pixels + static_cast<size_t>(y) * picture.width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  if (!closed) *error = path + ": " + std::strerror(errno);
  return closed;
}

}  // namespace kit
