// Pictures as PNG files through the system's own encoder (platform.h), for
// a build that has no libpng: Windows, where the imaging component encodes
// them. The file is written as png_write.cpp writes it: whole or not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "outputs.h"
#include "platform/platform.h"
#include "png_write.h"

namespace kit {

namespace {
void (*g_writing)(const char *path) = nullptr;  // watch_png_writes()
void writing(const char *path) {
  if (g_writing) g_writing(path);
}
}  // namespace

void watch_png_writes(void (*writing)(const char *path)) { g_writing = writing; }

bool write_png(const std::string &path, const IndexedImage &picture, std::string *error) {
  if (!picture.pixels || picture.colours < 1 || picture.colours > 256) {
    *error = "no graphics mode is in force";
    return false;
  }
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(picture.colours));
  for (int i = 0; i < picture.colours; ++i) {
    rgb[3 * i] = picture.palette[i].r;
    rgb[3 * i + 1] = picture.palette[i].g;
    rgb[3 * i + 2] = picture.palette[i].b;
  }
  std::vector<uint8_t> bytes;
  if (!platform::encode_image(platform::ImageFile::png, picture.pixels, picture.width,
                              picture.height, rgb.data(), picture.colours, &bytes, error))
    return false;
  // An older file of the name stays until the new one is complete, and an
  // ending that cannot wait for it (watch_png_writes) removes the part.
  outputs::WholeFile out;
  std::string why;
  if (!out.open(path, &why)) {
    *error = why;
    return false;
  }
  if (!out.temp_path().empty()) writing(out.temp_path().c_str());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) == bytes.size();
  const bool committed = written && out.commit(&why);
  writing(nullptr);
  if (!committed) {
    if (!written) why = std::strerror(errno ? errno : EIO);
    out.discard();
    *error = why;
    return false;
  }
  return true;
}

}  // namespace kit
