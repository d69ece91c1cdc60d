// Image files on the host: opening one to read, PNG and GIF files read
// whole through libpng and giflib (loaded at the first such file, as the
// recorder loads them) or, on Windows, through the system's decoder, and a
// rectangle of the page written as a GIF file.
// PCX files are core/pcx.h's, read here through a FileSource.
#ifndef KIT_IMAGE_FILES_H
#define KIT_IMAGE_FILES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "core/image_file.h"
#include "core/types.h"
#include "platform/platform.h"

namespace kit::images {

// An open file for reading, closed with the object.
class InFile {
 public:
  InFile() = default;
  ~InFile() {
    if (file_) std::fclose(file_);
  }
  InFile(const InFile &) = delete;
  InFile &operator=(const InFile &) = delete;

  // kNoFile for a name that leads to no regular file (none at all, a
  // folder, a device) or one that cannot be opened; kSize for one of 4 GB
  // or more.
  image::Status open(const char *path);
  FILE *stream() const { return file_; }
  uint32_t size() const { return size_; }

  // core/pcx.h's source.
  int read_at(uint32_t offset, uint8_t *to, int n);

 private:
  FILE *file_ = nullptr;
  uint32_t size_ = 0;
};

// A picture read whole: `pixels` holds palette indexes when `palette` has
// colours, else red, green and blue bytes a pixel. (left, top) is where the
// file puts it (a GIF's frame on its screen); `transparent` the index that
// leaves the page as it was, or -1.
struct Loaded {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;
  int transparent = -1;
};

// The first picture of a file; kNotInBuild when the build, or the system,
// lacks the library.
image::Status read_png(const char *path, Loaded *out);
image::Status read_gif(const char *path, Loaded *out);

// Where the system decodes them (Windows): read_png and read_gif, the
// file's structure looked at here and its pixels decoded by the system.
image::Status read_system(platform::ImageFile kind, const char *path, Loaded *out);

// The picture as a GIF file of one frame in its palette, written whole or
// not at all.
image::Status write_gif(const std::string &path, const Picture &picture);

}  // namespace kit::images

#endif
