/*
 * Renders one picture through a temporary Screen and writes it as an indexed PNG.
 */
#include "screenshot.h"

#include "base/png_write.h"

namespace kit::record {

bool write_screenshot(const std::string &path, const Picture &pic, Shape shape, Scaling scaling,
                      std::string *error) {
  if (!pic.pixels) {
    *error = "no graphics mode is in force";
    return false;
  }
  Screen screen(shape, scaling);
  screen.update(pic);
  IndexedImage shot;
  // The image borrows the screen's pixel and colour arrays, so screen must outlive the write_png
  // call.
  shot.pixels = screen.pixels().data();
  shot.width = screen.width();
  shot.height = screen.height();
  shot.palette = screen.colours().data();
  shot.colours = static_cast<int>(screen.colours().size());
  return write_png(path, shot, error);
}

}  // namespace kit::record
