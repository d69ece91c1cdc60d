// The screen as recordings show it (screen_image.h), brought up to date
// change by change: it redoes only the columns that changed of the rows
// that changed, so after every change it must show what an image made at
// once from the same picture shows, and say where it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_image.h"

namespace {

using kit::Rgb;
using kit::Scaling;
using kit::record::Screen;
using kit::record::Shape;

// A page of the given size in four colours (so that sharp's blends stay
// well within the 256 a colour table holds), with row stamps as the kit
// keeps them, and the pointer.
struct Page {
  int width, height;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height, 1);
  std::vector<uint64_t> stamps = std::vector<uint64_t>(height, 0);
  uint64_t writes = 0;
  bool shown = false;
  int px = 0, py = 0;
  static constexpr Rgb kPalette[4] = {{0, 0, 0}, {0, 0, 170}, {170, 170, 170}, {170, 85, 0}};

  void fill(int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x)
        pixels[static_cast<size_t>(y) * width + x] = colour;
      stamps[y] = ++writes;
    }
  }
  kit::Picture picture() const {
    kit::Picture p;
    p.pixels = pixels.data();
    p.width = width;
    p.height = height;
    p.palette = kPalette;
    p.colours = 4;
    p.row_stamps = stamps.data();
    p.pointer_shown = shown;
    p.pointer_x = px;
    p.pointer_y = py;
    return p;
  }
};

// The image's pixels as colours.
std::vector<Rgb> colours_of(const Screen &s) {
  std::vector<Rgb> out;
  out.reserve(s.pixels().size());
  for (const uint8_t i : s.pixels()) out.push_back(s.colours()[i]);
  return out;
}

TEST(ScreenImage, ChangeByChangeShowsWhatAnImageMadeAtOnceShows) {
  struct Case {
    const char *name;
    Shape shape;
    Scaling scaling;
    int width, height;
  };
  const Case cases[] = {
      {"4:3 sharp", Shape::screen, Scaling::sharp, 320, 200},
      {"4:3 exact", Shape::screen, Scaling::exact, 320, 200},
      {"4:3 whole", Shape::screen, Scaling::whole, 320, 200},
      {"4:3 sharp, 640x480", Shape::screen, Scaling::sharp, 640, 480},
      {"1:1", Shape::pixels, Scaling::sharp, 320, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Page page{c.width, c.height};
    Screen kept(c.shape, c.scaling);
    kept.update(page.picture());
    uint32_t seed = 12345;
    auto next = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Small rectangles anywhere, over the edges too, and the pointer
      // moving, appearing and going away, partly off the page at times.
      const int what = next(3);
      if (what != 1)
        page.fill(next(c.width + 20) - 10, next(c.height + 10) - 5, 1 + next(24), 1 + next(7),
                  static_cast<uint8_t>(next(4)));
      if (what != 0) {
        if (next(5) == 0) page.shown = !page.shown;
        page.px = next(c.width + 24) - 14;
        page.py = next(c.height + 24) - 18;
      }
      const std::vector<Rgb> before = colours_of(kept);
      const bool changed = kept.update(page.picture());
      Screen fresh(c.shape, c.scaling);
      fresh.update(page.picture());
      const std::vector<Rgb> now = colours_of(kept);
      ASSERT_EQ(now, colours_of(fresh));

      // Every pixel that changed lies within the rows and columns said.
      const kit::frame::Rows rows = kept.changed_rows();
      const kit::frame::Columns columns = kept.changed_columns();
      bool any = false;
      for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == before[i]) continue;
        any = true;
        const int x = static_cast<int>(i % kept.width()), y = static_cast<int>(i / kept.width());
        ASSERT_TRUE(y >= rows.first && y <= rows.last && x >= columns.first && x < columns.end)
            << "pixel " << x << "," << y << " changed outside rows " << rows.first << ".."
            << rows.last << ", columns " << columns.first << ".." << columns.end - 1;
      }
      EXPECT_EQ(changed, any);
    }
  }
}

}  // namespace
