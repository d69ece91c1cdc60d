// The files the window's keys write (Ctrl+Alt+S, Ctrl+Alt+R): a numbered
// name of their own in the current folder, and a screenshot of the screen
// (screen_image.h) as an indexed PNG.
#ifndef KIT_SCREENSHOT_H
#define KIT_SCREENSHOT_H

#include <string>

#include "backend/backend.h"
#include "screen_image.h"

namespace kit::record {

// A file name in the current folder that nothing has yet: stem-001.ext,
// stem-002.ext and on. The file is created empty, so no one else takes it.
bool create_new_file(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error);

// A screenshot: the screen in this shape as an indexed PNG.
bool write_screenshot(const std::string &path, const Picture &pic, Shape shape,
                      Scaling scaling, std::string *error);

}  // namespace kit::record

#endif
