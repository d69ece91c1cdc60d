// Pictures as PNG files, through libpng.
#ifndef KIT_PNG_WRITE_H
#define KIT_PNG_WRITE_H

#include <string>

#include "backend/backend.h"

namespace kit {

// Writes the picture's pixels as an 8-bit indexed PNG in its palette, so a
// pixel's value in the file is its palette index on the page. The file
// takes its name only once whole: on failure nothing is left behind, an
// older file of the name stays as it was, and *error says why (without the
// path).
bool write_png(const std::string &path, const Picture &picture, std::string *error);

}  // namespace kit

#endif
