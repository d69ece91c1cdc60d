// Pictures as PNG files, through libpng.
#ifndef KIT_BASE_PNG_WRITE_H
#define KIT_BASE_PNG_WRITE_H

#include <cstdint>
#include <string>

#include "core/types.h"

namespace kit {

// A picture of palette indexes: width * height of them, row by row, each
// an index into `colours` entries of `palette`.
struct IndexedImage {
  const uint8_t *pixels = nullptr;
  int width = 0;
  int height = 0;
  const Rgb *palette = nullptr;
  int colours = 0;
};

// Told the temporary name of the PNG file being written, and nullptr once it
// is whole or removed, so that an ending that cannot wait for it can remove
// it (the model hands it to its signal handling); none by default.
void watch_png_writes(void (*writing)(const char *path));

// Writes the picture's pixels as an 8-bit indexed PNG in its palette, so a
// pixel's value in the file is its palette index on the page. The file
// takes its name only once whole: on failure nothing is left behind, an
// older file of the name stays as it was, and *error says why (without the
// path).
bool write_png(const std::string &path, const IndexedImage &picture, std::string *error);

}  // namespace kit

#endif
