#include "png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "loaded_library.h"
#include "outputs.h"

#ifndef KIT_PNG_SONAME
#define KIT_PNG_SONAME "libpng16.so.16"
#endif

namespace kit {

namespace {

// The libpng functions the writer calls, loaded at the first file.
// clang-format off
#define KIT_PNG_CALLS(X)                                                                     \
  X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct)          \
  X(png_set_longjmp_fn) X(png_longjmp) X(png_get_error_ptr) X(png_init_io) X(png_set_IHDR) \
  X(png_set_PLTE) X(png_write_info) X(png_write_row) X(png_write_end)
// clang-format on
struct PngCalls {
  KIT_PNG_CALLS(KIT_LIBRARY_FIELD)
};

bool look_up_png(void *library, PngCalls *calls) { return KIT_PNG_CALLS(KIT_LIBRARY_LOOK_UP) true; }

LoadedLibrary<PngCalls> g_libpng(KIT_PNG_SONAME, look_up_png);
const PngCalls *g_png = nullptr;                // the loaded calls, for libpng's error callback
void (*g_writing)(const char *path) = nullptr;  // watch_png_writes()

void writing(const char *path) {
  if (g_writing) g_writing(path);
}

// What libpng reported, kept for the caller's message instead of printed.
struct Failure {
  int errno_then = 0;
  std::string what;
};

void on_error(png_structp png, png_const_charp message) {
  auto *f = static_cast<Failure *>(g_png->png_get_error_ptr(png));
  f->errno_then = errno;
  f->what = message;
  g_png->png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

void watch_png_writes(void (*writing)(const char *path)) { g_writing = writing; }

bool write_png(const std::string &path, const IndexedImage &picture, std::string *error) {
  if (!picture.pixels || picture.colours < 1 || picture.colours > 256) {
    *error = "no graphics mode is in force";
    return false;
  }
  std::string why;
  const PngCalls *lib = g_libpng.load(&why);
  if (!lib) {
    *error = why;
    return false;
  }
  g_png = lib;
  // Written whole or not at all: a cut PNG would pass for a picture until
  // something tried to read it, and an older file of the name stays until
  // the new one is complete.
  outputs::WholeFile out;
  if (!out.open(path, &why)) {
    *error = why;
    return false;
  }
  // An ending that cannot wait for the file (watch_png_writes) removes
  // the part written so far.
  if (!out.temp_path().empty()) writing(out.temp_path().c_str());
  FILE *file = out.stream();
  auto fail = [&](const std::string &reason) {
    writing(nullptr);
    out.discard();
    *error = reason;
    return false;
  };
  Failure failure;
  std::vector<png_color> colours(picture.colours);
  errno = 0;
  png_structp png =
      lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    lib->png_destroy_write_struct(&png, &info);
    return fail("libpng could not start");
  }
  // png_jmpbuf(png), through the loaded library.
  if (setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    lib->png_destroy_write_struct(&png, &info);
    // A write error's cause is the system's (a full disk); libpng only says
    // that a write failed.
    return fail(failure.errno_then ? std::strerror(failure.errno_then) : failure.what);
  }
  lib->png_init_io(png, file);
  lib->png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE,
                    PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (int i = 0; i < picture.colours; ++i)
    colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  lib->png_set_PLTE(png, info, colours.data(), picture.colours);
  lib->png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y)
    lib->png_write_row(
        png, const_cast<png_bytep>(picture.pixels + static_cast<size_t>(y) * picture.width));
  lib->png_write_end(png, nullptr);
  lib->png_destroy_write_struct(&png, &info);
  const bool committed = out.commit(&why);
  writing(nullptr);
  if (!committed) {
    *error = why;
    return false;
  }
  return true;
}

}  // namespace kit
