// A GIF file decoded with giflib into each frame's whole screen, for the
// tests of what the recorder writes.
#ifndef TEST_GIF_DECODE_H
#define TEST_GIF_DECODE_H

#include <gif_lib.h>

#include <string>
#include <vector>

#include "core/types.h"

namespace test {

using kit::Rgb;

struct GifFrame {
  int delay = 0;           // hundredths of a second
  bool local_map = false;  // it carries its own colour table
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<Rgb> screen;  // the whole screen once it is drawn
};

struct Gif {
  std::string error;  // empty when the file decoded whole
  int width = 0, height = 0;
  std::vector<GifFrame> frames;
  int total() const {
    int t = 0;
    for (const GifFrame &f : frames) t += f.delay;
    return t;
  }
};

inline Gif decode(const std::string &path) {
  Gif out;
  int err = 0;
  GifFileType *gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) {
    out.error = GifErrorString(err);
    return out;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<Rgb> screen(static_cast<size_t>(out.width) * out.height, Rgb{0, 0, 0});
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage &image = gif->SavedImages[i];
    const GifImageDesc &d = image.ImageDesc;
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        screen[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] = {c.Red, c.Green, c.Blue};
      }
    out.frames.push_back(
        {gcb.DelayTime, d.ColorMap != nullptr, d.Left, d.Top, d.Width, d.Height, screen});
  }
  DGifCloseFile(gif, &err);
  return out;
}

}  // namespace test

#endif
