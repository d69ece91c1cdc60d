#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "outputs.h"
#include "signals.h"

namespace kit {

namespace {

// What libpng reported, kept for the caller's message instead of printed.
struct Failure {
  int errno_then = 0;
  std::string what;
};

void on_error(png_structp png, png_const_charp message) {
  auto *f = static_cast<Failure *>(png_get_error_ptr(png));
  f->errno_then = errno;
  f->what = message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

bool write_png(const std::string &path, const Picture &picture, std::string *error) {
  if (!picture.pixels || picture.colours < 1 || picture.colours > 256) {
    *error = "no graphics mode is in force";
    return false;
  }
  // Written whole or not at all: a cut PNG would pass for a picture until
  // something tried to read it, and an older file of the name stays until
  // the new one is complete.
  outputs::WholeFile out;
  std::string why;
  if (!out.open(path, &why)) {
    *error = why;
    return false;
  }
  // An ending that cannot wait for the file (see signals::writing) removes
  // the part written so far.
  if (!out.temp_path().empty()) signals::writing(out.temp_path().c_str());
  FILE *file = out.stream();
  auto fail = [&](const std::string &reason) {
    signals::writing(nullptr);
    out.discard();
    *error = reason;
    return false;
  };
  Failure failure;
  std::vector<png_color> colours(picture.colours);
  errno = 0;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return fail("libpng could not start");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // A write error's cause is the system's (a full disk); libpng only says
    // that a write failed.
    return fail(failure.errno_then ? std::strerror(failure.errno_then) : failure.what);
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (int i = 0; i < picture.colours; ++i)
    colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  png_set_PLTE(png, info, colours.data(), picture.colours);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.pixels + static_cast<size_t>(y) * picture.width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool committed = out.commit(&why);
  signals::writing(nullptr);
  if (!committed) {
    *error = why;
    return false;
  }
  return true;
}

}  // namespace kit
