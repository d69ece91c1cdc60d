// The screenshot the window's Ctrl+Alt+S writes: the screen (screen_image.h)
// as an indexed PNG, under a numbered name outputs.h chooses.
#ifndef KIT_SCREENSHOT_H
#define KIT_SCREENSHOT_H

#include <string>

#include "backend/backend.h"
#include "screen_image.h"

namespace kit::record {

// A screenshot: the screen in this shape as an indexed PNG.
bool write_screenshot(const std::string &path, const Picture &pic, Shape shape, Scaling scaling,
                      std::string *error);

}  // namespace kit::record

#endif
