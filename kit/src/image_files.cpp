#include "image_files.h"

// Windows has neither libpng nor giflib: there PNG and GIF files are read
// through the system's decoder and GIF files written by the kit's own
// writer (image_files_system.cpp), and fg_savepng writes through the
// system's encoder (png_write_system.cpp).
#ifdef _WIN32
#define KIT_IMAGES_SYSTEM 1
#endif
#if defined(KIT_NO_PNG) || defined(_WIN32)
#define KIT_IMAGES_NO_PNG 1
#endif
#if defined(KIT_NO_GIF) || defined(_WIN32)
#define KIT_IMAGES_NO_GIF 1
#endif
#ifndef KIT_IMAGES_NO_PNG
#include <png.h>
#endif
#ifndef KIT_IMAGES_NO_GIF
#include <gif_lib.h>
#endif

#include <csetjmp>
#include <cstring>

#include "base/loaded_library.h"
#include "base/outputs.h"
#include "platform/platform.h"

#ifndef KIT_PNG_SONAME
#define KIT_PNG_SONAME "libpng16.so.16"
#endif
#ifndef KIT_GIF_SONAME
#define KIT_GIF_SONAME "libgif.so.7"
#endif

namespace kit::images {

image::Status InFile::open(const char *path) {
  platform::FileInfo info;
  // Only a regular file: a folder opens for reading on some systems and
  // then fails at the first read, and a pipe or a device could wait for ever.
  if (!path || !*path || !platform::file_info(path, &info) ||
      info.kind != platform::FileInfo::Kind::regular)
    return image::kNoFile;
  if (info.size > 0xFFFFFFFFull) return image::kSize;
  file_ = platform::open_file(path, "rb");
  if (!file_) return image::kNoFile;
  size_ = static_cast<uint32_t>(info.size);
  return image::kOk;
}

int InFile::read_at(uint32_t offset, uint8_t *to, int n) {
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return -1;
  const size_t got = std::fread(to, 1, static_cast<size_t>(n), file_);
  return std::ferror(file_) ? -1 : static_cast<int>(got);
}

namespace {

[[maybe_unused]] uint32_t big_endian32(const uint8_t *b) {
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

[[maybe_unused]] bool fits(uint32_t width, uint32_t height) {
  return width <= static_cast<uint32_t>(image::kMaxSide) &&
         height <= static_cast<uint32_t>(image::kMaxSide);
}

}  // namespace

// --- PNG -------------------------------------------------------------------------

#ifdef KIT_IMAGES_SYSTEM
image::Status read_png(const char *path, Loaded *out) {
  return read_system(platform::ImageFile::png, path, out);
}
#elif defined(KIT_IMAGES_NO_PNG)
image::Status read_png(const char *, Loaded *) { return image::kNotInBuild; }
#else
namespace {

// clang-format off
#define KIT_PNG_READ_CALLS(X) \
  X(png_create_read_struct) \
  X(png_create_info_struct) \
  X(png_destroy_read_struct) \
  X(png_set_longjmp_fn) \
  X(png_longjmp) \
  X(png_init_io) \
  X(png_set_sig_bytes) \
  X(png_read_info) \
  X(png_get_IHDR) \
  X(png_get_PLTE) \
  X(png_set_packing) \
  X(png_set_expand) \
  X(png_set_strip_16) \
  X(png_set_strip_alpha) \
  X(png_set_gray_to_rgb) \
  X(png_set_interlace_handling) \
  X(png_read_update_info) \
  X(png_get_rowbytes) \
  X(png_read_image)
// clang-format on
struct PngReadCalls {
  KIT_PNG_READ_CALLS(KIT_LIBRARY_FIELD)
};

bool look_up_png_read(void *library, PngReadCalls *calls) {
  return KIT_PNG_READ_CALLS(KIT_LIBRARY_LOOK_UP) true;
}

LoadedLibrary<PngReadCalls> g_png_reader(KIT_PNG_SONAME, look_up_png_read);
const PngReadCalls *g_png = nullptr;  // for the error callback

void png_failed(png_structp png, png_const_charp) { g_png->png_longjmp(png, 1); }
void png_warned(png_structp, png_const_charp) {}

}  // namespace

image::Status read_png(const char *path, Loaded *out) {
  InFile in;
  if (image::Status st = in.open(path); st != image::kOk) return st;
  // The signature and the header's sizes, looked at before libpng is: a
  // picture larger than the kit shows is refused before its rows are read.
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint8_t head[24] = {};
  const int got = in.read_at(0, head, sizeof head);
  if (got < 8 || std::memcmp(head, kSignature, 8) != 0) return image::kNotImage;
  if (got < 24) return image::kTruncated;
  if (std::memcmp(head + 12, "IHDR", 4) != 0) return image::kNotImage;
  const uint32_t width = big_endian32(head + 16), height = big_endian32(head + 20);
  if (width == 0 || height == 0 || !fits(width, height)) return image::kSize;
  std::string why;
  const PngReadCalls *lib = g_png_reader.load(&why);
  if (!lib) return image::kNotInBuild;
  g_png = lib;
  std::fseek(in.stream(), 0, SEEK_SET);
  png_structp png =
      lib->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    lib->png_destroy_read_struct(&png, &info, nullptr);
    return image::kNotInBuild;
  }
  // Made before the jump's mark, so that a jump back leaves nothing to free.
  std::vector<png_bytep> rows;
  Loaded got_image;
  if (setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    lib->png_destroy_read_struct(&png, &info, nullptr);
    // libpng says only that it failed: a file that ended says why.
    return std::feof(in.stream()) ? image::kTruncated : image::kNotImage;
  }
  lib->png_init_io(png, in.stream());
  lib->png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour_type = 0, interlace = 0;
  lib->png_get_IHDR(png, info, &w, &h, &depth, &colour_type, &interlace, nullptr, nullptr);
  int channels = 3;
  if (colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_colorp colours = nullptr;
    int count = 0;
    lib->png_get_PLTE(png, info, &colours, &count);
    if (!colours || count < 1 || count > 256) {
      lib->png_destroy_read_struct(&png, &info, nullptr);
      return image::kColours;
    }
    for (int i = 0; i < count; ++i)
      got_image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    lib->png_set_packing(png);  // 1, 2 or 4 bits a pixel to a byte each
    channels = 1;
  } else {
    // Grey, or red, green and blue, in 8 bits each; alpha dropped.
    lib->png_set_expand(png);
    lib->png_set_strip_16(png);
    lib->png_set_strip_alpha(png);
    lib->png_set_gray_to_rgb(png);
  }
  lib->png_set_interlace_handling(png);
  lib->png_read_update_info(png, info);
  const size_t row_bytes = lib->png_get_rowbytes(png, info);
  if (row_bytes != static_cast<size_t>(w) * channels) {
    lib->png_destroy_read_struct(&png, &info, nullptr);
    return image::kColours;
  }
  got_image.width = static_cast<int>(w);
  got_image.height = static_cast<int>(h);
  got_image.pixels.assign(row_bytes * h, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = got_image.pixels.data() + row_bytes * y;
  lib->png_read_image(png, rows.data());
  lib->png_destroy_read_struct(&png, &info, nullptr);
  *out = std::move(got_image);
  return image::kOk;
}
#endif

// --- GIF -------------------------------------------------------------------------

#ifdef KIT_IMAGES_SYSTEM
image::Status read_gif(const char *path, Loaded *out) {
  return read_system(platform::ImageFile::gif, path, out);
}
#elif defined(KIT_IMAGES_NO_GIF)
image::Status read_gif(const char *, Loaded *) { return image::kNotInBuild; }
image::Status write_gif(const std::string &, const Picture &) { return image::kNotInBuild; }
#else
namespace {

// clang-format off
#define KIT_GIF_FILE_CALLS(X) \
  X(DGifOpen) \
  X(DGifGetRecordType) \
  X(DGifGetImageDesc) \
  X(DGifGetLine) \
  X(DGifGetExtension) \
  X(DGifGetExtensionNext) \
  X(DGifCloseFile) \
  X(EGifOpen) \
  X(EGifPutScreenDesc) \
  X(EGifPutImageDesc) \
  X(EGifPutLine) \
  X(EGifCloseFile) \
  X(GifMakeMapObject) \
  X(GifFreeMapObject)
// clang-format on
struct GifFileCalls {
  KIT_GIF_FILE_CALLS(KIT_LIBRARY_FIELD)
};

bool look_up_gif_files(void *library, GifFileCalls *calls) {
  return KIT_GIF_FILE_CALLS(KIT_LIBRARY_LOOK_UP) true;
}

LoadedLibrary<GifFileCalls> g_gif_files(KIT_GIF_SONAME, look_up_gif_files);

int read_bytes(GifFileType *gif, GifByteType *to, int n) {
  FILE *file = static_cast<FILE *>(gif->UserData);
  return static_cast<int>(std::fread(to, 1, static_cast<size_t>(n), file));
}

int write_bytes(GifFileType *gif, const GifByteType *bytes, int n) {
  FILE *file = static_cast<FILE *>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(n), file));
}

// What a giflib failure on reading means for the program.
image::Status read_failure(int code) {
  switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON: return image::kTruncated;
    case D_GIF_ERR_NO_COLOR_MAP: return image::kColours;
    case D_GIF_ERR_WRONG_RECORD:
    case D_GIF_ERR_NOT_GIF_FILE:
    case D_GIF_ERR_DATA_TOO_BIG:
    default: return image::kNotImage;
  }
}

// Reads the records up to the first picture's pixels.
image::Status read_first(const GifFileCalls &lib, GifFileType *gif, Loaded *out) {
  if (!fits(static_cast<uint32_t>(gif->SWidth), static_cast<uint32_t>(gif->SHeight)))
    return image::kSize;
  for (;;) {
    GifRecordType type;
    if (lib.DGifGetRecordType(gif, &type) != GIF_OK) return read_failure(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return image::kNotImage;  // no picture at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType *block = nullptr;
      if (lib.DGifGetExtension(gif, &code, &block) != GIF_OK) return read_failure(gif->Error);
      // A graphic control block whose flag says so names a transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
        out->transparent = block[4];
      while (block)
        if (lib.DGifGetExtensionNext(gif, &block) != GIF_OK) return read_failure(gif->Error);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (lib.DGifGetImageDesc(gif) != GIF_OK) return read_failure(gif->Error);
    const GifImageDesc &d = gif->Image;
    if (d.Width <= 0 || d.Height <= 0 ||
        !fits(static_cast<uint32_t>(d.Width), static_cast<uint32_t>(d.Height)))
      return image::kSize;
    const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount < 1 || map->ColorCount > 256) return image::kColours;
    for (int i = 0; i < map->ColorCount; ++i)
      out->palette.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    out->width = d.Width;
    out->height = d.Height;
    out->left = d.Left;
    out->top = d.Top;
    out->pixels.assign(static_cast<size_t>(d.Width) * d.Height, 0);
    // An interlaced picture's rows come in four passes: every eighth row
    // from 0, every eighth from 4, every fourth from 2, every second from 1.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = d.Interlace ? 0 : 3; pass < 4; ++pass)
      for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1)
        if (lib.DGifGetLine(gif, out->pixels.data() + static_cast<size_t>(y) * d.Width, d.Width) !=
            GIF_OK)
          return read_failure(gif->Error);
    return image::kOk;
  }
}

}  // namespace

image::Status read_gif(const char *path, Loaded *out) {
  InFile in;
  if (image::Status st = in.open(path); st != image::kOk) return st;
  // The signature, before the library: a file of another kind is told
  // apart from a GIF cut short.
  uint8_t head[6] = {};
  const int got = in.read_at(0, head, sizeof head);
  if (got < 3 || std::memcmp(head, "GIF", 3) != 0) return image::kNotImage;
  if (got < 6) return image::kTruncated;
  std::string why;
  const GifFileCalls *lib = g_gif_files.load(&why);
  if (!lib) return image::kNotInBuild;
  std::fseek(in.stream(), 0, SEEK_SET);
  int error = 0;
  GifFileType *gif = lib->DGifOpen(in.stream(), read_bytes, &error);
  if (!gif) return std::feof(in.stream()) ? image::kTruncated : read_failure(error);
  Loaded got_image;
  image::Status st = read_first(*lib, gif, &got_image);
  // giflib names a file that ended in its pixels a defect in them.
  if (st == image::kNotImage && std::feof(in.stream())) st = image::kTruncated;
  lib->DGifCloseFile(gif, &error);
  if (st == image::kOk) *out = std::move(got_image);
  return st;
}

image::Status write_gif(const std::string &path, const Picture &picture) {
  std::string why;
  const GifFileCalls *lib = g_gif_files.load(&why);
  if (!lib) return image::kNotInBuild;
  outputs::WholeFile file;
  if (!file.open(path, &why)) return image::kWriteFailed;
  int error = 0;
  GifFileType *gif = lib->EGifOpen(file.stream(), write_bytes, &error);
  if (!gif) return image::kWriteFailed;
  // The colour table's size is a power of two: 16 or 256, as the mode's.
  std::vector<GifColorType> colours(static_cast<size_t>(picture.colours));
  for (int i = 0; i < picture.colours; ++i)
    colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  ColorMapObject *map = lib->GifMakeMapObject(picture.colours, colours.data());
  const int w = picture.width, h = picture.height;
  bool ok = map && lib->EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
            lib->EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < picture.height; ++y)
    ok = lib->EGifPutLine(
             gif,
             const_cast<GifPixelType *>(picture.pixels) + static_cast<size_t>(y) * picture.width,
             picture.width) == GIF_OK;
  if (map) lib->GifFreeMapObject(map);
  ok = lib->EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok || !file.commit(&why)) {
    file.discard();
    return image::kWriteFailed;
  }
  return image::kOk;
}
#endif

}  // namespace kit::images
