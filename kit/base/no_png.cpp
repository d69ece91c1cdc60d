// A build without libpng: shots and frames cannot be written.
#include "png_write.h"

namespace kit {

bool write_png(const std::string &, const IndexedImage &, std::string *error) {
  *error = "this build writes no PNG files";
  return false;
}

void watch_png_writes(void (*)(const char *)) {}

}  // namespace kit
