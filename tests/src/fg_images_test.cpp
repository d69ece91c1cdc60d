// Pictures from files and into them (fg_images.cpp, image_files.cpp) on the
// headless kit: each kind reads back what it wrote, the palette goes where
// the flag says, and a bad file or place draws and writes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "core/image_file.h"
#include "core/tables.h"
#include "fg.h"
#include "run.h"
#include "testing.h"

namespace {

using kit::testing::pixel;

struct Kind {
  const char *name;
  int (*show)(const char *, int);
  int (*save)(const char *, int, int, int, int);
};
const Kind kKinds[] = {{"pcx", fg_showpcx, fg_savepcx},
                       {"png", fg_showpng, fg_savepng},
                       {"gif", fg_showgif, fg_savegif}};

// Stripes of every colour the mode has, and a few points of others, in
// the rectangle 10..49 by 5..24.
void draw_pattern() {
  const int colours = fg_getmode() == 19 ? 256 : 16;
  for (int x = 10; x <= 49; ++x) {
    fg_setcolor((x * 7) % colours);
    fg_rect(x, x, 5, 24);
  }
  for (int i = 0; i < 20; ++i) {
    fg_setcolor((i * 13 + 1) % colours);
    fg_point(10 + 2 * i, 5 + i);
  }
}

// The pixels of the page in a rectangle, row by row.
std::string pixels(int minx, int maxx, int miny, int maxy) {
  std::string s;
  for (int y = miny; y <= maxy; ++y)
    for (int x = minx; x <= maxx; ++x) s += char(pixel(0, x, y));
  return s;
}

bool page_is_blank() {
  const size_t size = size_t(fg_getmaxx() + 1) * (fg_getmaxy() + 1);
  return pixels(0, fg_getmaxx(), 0, fg_getmaxy()) == std::string(size, '\0');
}

TEST(ImageFiles, EachKindReadsBackWhatItWrote) {
  const std::string dir = test::temp_dir();
  // Mode 19 takes the file's colours into the DAC, as its default palette
  // shows some colours twice (black most of all); the 16-colour modes'
  // colours all differ, so the nearest of each is itself.
  const struct { int mode, flags; } modes[] = {{19, FG_IMAGE_PALETTE}, {13, 0}, {18, 0}};
  for (const Kind &kind : kKinds)
    for (const auto &m : modes) {
      SCOPED_TRACE(testing::Message() << kind.name << " in mode " << m.mode);
      kit::testing::start_headless();
      fg_setmode(m.mode);
      draw_pattern();
      const std::string drawn = pixels(10, 49, 5, 24);
      const std::string path = dir + "/p." + kind.name;
      ASSERT_EQ(kind.save(path.c_str(), 10, 49, 5, 24), FG_IMAGE_OK);
      fg_setmode(m.mode);
      fg_move(100, 50);
      ASSERT_EQ(kind.show(path.c_str(), m.flags), FG_IMAGE_OK);
      EXPECT_EQ(pixels(100, 139, 50, 69), drawn);
      // Nothing around it.
      EXPECT_EQ(pixels(99, 99, 50, 69) + pixels(140, 140, 50, 69) + pixels(100, 139, 49, 49) +
                    pixels(100, 139, 70, 70),
                std::string(20 + 20 + 40 + 40, '\0'));
    }
}

TEST(ImageFiles, TheFlagPutsTheColoursIntoTheDacAndOtherwiseTheNearestIsShown) {
  const std::string dir = test::temp_dir();
  for (const Kind &kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = dir + "/c." + kind.name;
    kit::testing::start_headless();
    fg_setmode(19);
    fg_setrgb(200, 10, 20, 30);
    fg_setcolor(200);
    fg_rect(0, 3, 0, 0);
    fg_setcolor(40);  // the default palette's pure red
    fg_rect(4, 7, 0, 0);
    ASSERT_EQ(kind.save(path.c_str(), 0, 7, 0, 0), FG_IMAGE_OK);

    // Mode 19 with the flag: the DAC takes the file's colours.
    fg_setmode(19);
    ASSERT_EQ(kind.show(path.c_str(), FG_IMAGE_PALETTE), FG_IMAGE_OK);
    int16_t r, g, b;
    fg_getrgb(200, &r, &g, &b);
    EXPECT_EQ(r * 10000 + g * 100 + b, 102030);
    EXPECT_EQ(pixel(0, 0, 0), 200);

    // Without it the DAC stays and each colour is the nearest shown: the
    // red is entry 40's (the first of that colour), and (10, 20, 30) one
    // of the default palette's dark colours.
    fg_setmode(19);
    ASSERT_EQ(kind.show(path.c_str(), 0), FG_IMAGE_OK);
    fg_getrgb(200, &r, &g, &b);
    EXPECT_NE(r * 10000 + g * 100 + b, 102030);
    EXPECT_EQ(pixel(0, 5, 0), 40);
    uint8_t nearest;
    const kit::Rgb file_colour = kit::widen(kit::Dac{10, 20, 30});
    kit::image::nearest(&file_colour, 1, kit::kPalette256, 256, &nearest);
    EXPECT_EQ(pixel(0, 0, 0), nearest);
    EXPECT_NE(nearest, 200);

    // In a 16-colour mode the flag changes nothing: pure red is nearest
    // the EGA's red (entry 4), not its light red, and (10, 20, 30) the dark
    // grey (8), not black.
    fg_setmode(13);
    ASSERT_EQ(kind.show(path.c_str(), FG_IMAGE_PALETTE), FG_IMAGE_OK);
    EXPECT_EQ(pixel(0, 5, 0), 4);
    EXPECT_EQ(pixel(0, 0, 0), 8);
  }
}

TEST(ImageFiles, KeepsToTheClippingRegionAndThePage) {
  const std::string dir = test::temp_dir();
  for (const Kind &kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const std::string path = dir + "/k." + kind.name;
    kit::testing::start_headless();
    fg_setmode(13);
    fg_setcolor(14);
    fg_rect(0, 319, 0, 199);
    ASSERT_EQ(kind.save(path.c_str(), 0, 319, 0, 199), FG_IMAGE_OK);
    const struct {
      int x, y;
    } places[] = {{-300, -190}, {290, 180}, {2147483647, 5}, {-2147483647 - 1, -2147483647 - 1}};
    for (const auto &at : places) {
      fg_setmode(13);
      fg_setclip(10, 300, 20, 190);
      fg_move(at.x, at.y);
      ASSERT_EQ(kind.show(path.c_str(), 0), FG_IMAGE_OK);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
          const bool in_clip = x >= 10 && x <= 300 && y >= 20 && y <= 190;
          const long long ix = x - static_cast<long long>(at.x);
          const long long iy = y - static_cast<long long>(at.y);
          const bool in_image = ix >= 0 && ix < 320 && iy >= 0 && iy < 200;
          ASSERT_EQ(pixel(0, x, y), in_clip && in_image ? 14 : 0)
              << at.x << "," << at.y << ": " << x << "," << y;
        }
    }
  }
}

TEST(ImageFiles, BadFilesAndPlacesDrawAndWriteNothing) {
  const std::string dir = test::temp_dir();
  mkdir((dir + "/folder.pcx").c_str(), 0700);
  test::write_file(dir + "/text.pcx", "not a picture\n");
  // Good files of each kind, to be cut and changed.
  kit::testing::start_headless();
  fg_setmode(19);
  draw_pattern();
  for (const Kind &kind : kKinds)
    ASSERT_EQ(kind.save((dir + "/good." + kind.name).c_str(), 0, 99, 0, 59), FG_IMAGE_OK);
  auto changed = [&](const char *kind, const std::string &name,
                     const std::function<void(std::string &)> &change) {
    std::string bytes = test::read_file(dir + "/good." + kind);
    change(bytes);
    test::write_file(dir + "/" + name, bytes);
    return dir + "/" + name;
  };
  auto half = [](std::string &b) { b.resize(b.size() / 2); };
  const std::string png_cut = changed("png", "cut.png", half);
  const std::string gif_cut = changed("gif", "cut.gif", half);
  const std::string pcx_cut = changed("pcx", "cut.pcx", [](std::string &b) { b.erase(200, 300); });
  // A width of 5000 in the PNG's header (its check sum no longer agrees,
  // but the size is refused first) and in the GIF's screen.
  const std::string png_wide = changed("png", "wide.png", [](std::string &b) {
    b[16] = 0, b[17] = 0, b[18] = char(0x13), b[19] = char(0x88);
  });
  const std::string gif_wide =
      changed("gif", "wide.gif", [](std::string &b) { b[6] = char(0x88), b[7] = char(0x13); });
  const std::string pcx_tall =
      changed("pcx", "tall.pcx", [](std::string &b) { b[10] = char(0xFF), b[11] = char(0x7F); });

  const struct {
    const char *what;
    int (*show)(const char *, int);
    std::string path;
    int expected;
  } cases[] = {
      {"no such file", fg_showpcx, dir + "/none.pcx", FG_IMAGE_NOFILE},
      {"a folder", fg_showpcx, dir + "/folder.pcx", FG_IMAGE_NOFILE},
      {"a folder as a PNG", fg_showpng, dir + "/folder.pcx", FG_IMAGE_NOFILE},
      {"an empty name", fg_showgif, "", FG_IMAGE_NOFILE},
      {"text", fg_showpcx, dir + "/text.pcx", FG_IMAGE_NOTIMAGE},
      {"text as a PNG", fg_showpng, dir + "/text.pcx", FG_IMAGE_NOTIMAGE},
      {"text as a GIF", fg_showgif, dir + "/text.pcx", FG_IMAGE_NOTIMAGE},
      {"a GIF as a PCX", fg_showpcx, dir + "/good.gif", FG_IMAGE_NOTIMAGE},
      {"a PCX as a PNG", fg_showpng, dir + "/good.pcx", FG_IMAGE_NOTIMAGE},
      {"a PNG cut short", fg_showpng, png_cut, FG_IMAGE_TRUNCATED},
      {"a GIF cut short", fg_showgif, gif_cut, FG_IMAGE_TRUNCATED},
      {"a PCX with pixels missing", fg_showpcx, pcx_cut, FG_IMAGE_TRUNCATED},
      {"a PNG too wide", fg_showpng, png_wide, FG_IMAGE_SIZE},
      {"a GIF too wide", fg_showgif, gif_wide, FG_IMAGE_SIZE},
      {"a PCX too tall", fg_showpcx, pcx_tall, FG_IMAGE_SIZE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fg_setmode(19);
    fg_setrgb(1, 1, 2, 3);
    EXPECT_EQ(c.show(c.path.c_str(), FG_IMAGE_PALETTE), c.expected);
    EXPECT_TRUE(page_is_blank());
    int16_t r, g, b;
    fg_getrgb(1, &r, &g, &b);
    EXPECT_EQ(r * 10000 + g * 100 + b, 10203) << "the DAC changed";
  }
  EXPECT_EQ(fg_showpcx(nullptr, 0), FG_IMAGE_NOFILE);

  // Saving: to a folder, into none, a rectangle off the page; nothing is
  // left behind.
  const struct {
    const char *what;
    std::string path;
    int minx, maxx, miny, maxy;
    int expected;
  } saves[] = {
      {"a folder", dir + "/folder.pcx", 0, 9, 0, 9, FG_IMAGE_WRITE},
      {"into no folder", dir + "/none/p.pcx", 0, 9, 0, 9, FG_IMAGE_WRITE},
      {"off the page", dir + "/off.pcx", 320, 400, 0, 9, FG_IMAGE_NOPIXELS},
      {"inside out", dir + "/off.pcx", 9, 0, 0, 9, FG_IMAGE_NOPIXELS},
  };
  for (const Kind &kind : kKinds)
    for (const auto &s : saves) {
      SCOPED_TRACE(testing::Message() << kind.name << ": " << s.what);
      EXPECT_EQ(kind.save(s.path.c_str(), s.minx, s.maxx, s.miny, s.maxy), s.expected);
    }
  struct stat st;
  EXPECT_NE(stat((dir + "/off.pcx").c_str(), &st), 0);

  // In a text mode there is no page to draw on or take from.
  fg_setmode(3);
  for (const Kind &kind : kKinds) {
    EXPECT_EQ(kind.show((dir + "/good." + kind.name).c_str(), 0), FG_IMAGE_NOGRAPHICS);
    EXPECT_EQ(kind.save((dir + "/t." + kind.name).c_str(), 0, 9, 0, 9), FG_IMAGE_NOGRAPHICS);
  }
}

}  // namespace
