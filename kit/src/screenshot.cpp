#include "screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "png_write.h"
#include "printable.h"

namespace kit::record {

bool create_new_file(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error) {
  for (int n = 1; n <= 999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", n);
    const std::string name = stem + number + ext;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      *path = name;
      return true;
    }
    if (errno != EEXIST) {
      *error = printable(name) + ": " + std::strerror(errno);
      return false;
    }
  }
  *error = "every name from " + printable(stem + "-001" + ext) + " to " +
           printable(stem + "-999" + ext) + " is taken";
  return false;
}

bool write_screenshot(const std::string &path, const Picture &pic, Shape shape,
                      Scaling scaling, std::string *error) {
  if (!pic.pixels) {
    *error = "no graphics mode is in force";
    return false;
  }
  Screen screen(shape, scaling);
  screen.update(pic);
  Picture shot;
  shot.pixels = screen.pixels().data();
  shot.width = screen.width();
  shot.height = screen.height();
  shot.palette = screen.colours().data();
  shot.colours = static_cast<int>(screen.colours().size());
  return write_png(path, shot, error);
}

}  // namespace kit::record
