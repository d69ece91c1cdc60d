#include "png_write.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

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
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  // A file that could not be written whole is removed: a cut PNG would pass
  // for a picture until something tried to read it. Only a regular file: a
  // device such as /dev/full stays where it is.
  // An ending that cannot wait for the file (see signals::writing) removes it too.
  struct stat st;
  const bool regular = ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  if (regular) signals::writing(path.c_str());
  auto remove_cut = [&] {
    if (regular) std::remove(path.c_str());
    signals::writing(nullptr);
  };
  auto fail = [&](const std::string &why) {
    std::fclose(file);
    remove_cut();
    *error = why;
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
  errno = 0;
  if (std::fflush(file) != 0 || std::ferror(file)) return fail(std::strerror(errno ? errno : EIO));
  if (std::fclose(file) != 0) {
    const int e = errno;
    remove_cut();
    *error = std::strerror(e);
    return false;
  }
  signals::writing(nullptr);
  return true;
}

}  // namespace kit
