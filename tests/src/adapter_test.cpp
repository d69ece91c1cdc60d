// The emulated adapter: which modes it shows, how its page copies round,
// and that no argument makes it write outside page memory.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapter.h"
#include "core/font8x8.h"
#include "core/tables.h"
#include "fg.h"
#include "image.h"
#include "kit.h"
#include "testing.h"

namespace {

TEST(TestMode, AnswersWhatEachAdapterCanShow) {
  struct Case {
    const char *adapter;
    int mode, pages, yes;
  } cases[] = {
      // clang-format off
      {"vga", 13, 2, 1}, {"vga", 13, 8, 1}, {"vga", 13, 9, 0}, {"vga", 19, 0, 1},
      {"vga", 19, 1, 1}, {"vga", 19, 2, 0}, {"vga", 3, 2, 1},  {"ega", 13, 2, 1},
      {"ega", 13, 3, 0}, {"ega", 19, 0, 0}, {"cga", 13, 2, 0}, {"cga", 19, 0, 0},
      {"cga", 3, 1, 1},  {"vga", -1, 1, 0}, {"vga", 30, 1, 0}, {"vga", 29, 1, 0},
      {"vga", 4, 1, 0},  // a mode this kit does not have
      // The 640-wide modes: 2 pages of 640x350 and 1 of 640x480 on a VGA;
      // the emulated EGA's 64 KB hold neither in 16 colours.
      {"vga", 16, 2, 1}, {"vga", 16, 3, 0}, {"vga", 18, 0, 1}, {"vga", 18, 1, 1},
      {"vga", 18, 2, 0}, {"ega", 16, 1, 0}, {"ega", 18, 1, 0}, {"cga", 16, 1, 0},
      // clang-format on
  };
  for (const Case &c : cases) {
    kit::testing::start_headless({.adapter = c.adapter});
    EXPECT_EQ(fg_testmode(c.mode, c.pages), c.yes) << c.adapter << " " << c.mode << " " << c.pages;
    EXPECT_EQ(fg_getmode(), 3) << "testing a mode changes nothing";
  }
}

TEST(SetMode, ResetsTheKitsState) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setpage(3);
  fg_setvpage(2);
  fg_sethpage(5);
  fg_setcolor(12);
  fg_rect(0, 319, 0, 199);
  fg_setmode(13);
  EXPECT_EQ(kit::testing::active_page(), 0);
  EXPECT_EQ(kit::testing::visual_page(), 0);
  EXPECT_EQ(kit::testing::hidden_page(), 0);
  EXPECT_EQ(fg_getcolor(), 0);
  EXPECT_EQ(kit::testing::pixel(3, 100, 100), 0) << "video memory is cleared";
  EXPECT_EQ(fg_getmaxx(), 319);
  EXPECT_EQ(fg_getmaxy(), 199);
  fg_setmode(4);  // not this adapter's: nothing changes
  EXPECT_EQ(fg_getmode(), 13);
  fg_setmode(3);
  EXPECT_EQ(fg_getmaxx(), 79);
  EXPECT_EQ(fg_getmaxy(), 24);
}

TEST(SetPage, PagesBeyondTheAdaptersMemoryAreIgnored) {
  kit::testing::start_headless({.adapter = "ega"});
  fg_setmode(13);
  fg_setpage(1);
  fg_setpage(2);
  fg_setpage(-1);
  EXPECT_EQ(kit::testing::active_page(), 1);
}

// In the 16-colour mode a copy moves whole bytes of the four planes: minx
// goes down to a multiple of 8, maxx up to the column's last pixel, newx down.
TEST(Transfer, MovesWhole8PixelColumnsIn16Colours) {
  struct Case {
    int minx, maxx, newx;
    int copied_from, copied_to, lands_at;
  } cases[] = {
      // clang-format off
      {0, 7, 16, 0, 7, 16},     {3, 5, 21, 0, 7, 16},      {8, 9, 0, 8, 15, 0},
      {9, 17, 100, 8, 23, 96},  {0, 295 - 288, 288, 0, 7, 288},
      // clang-format on
  };
  for (const Case &c : cases) {
    kit::testing::start_headless();
    fg_setmode(13);
    fg_setpage(1);
    for (int x = 0; x < 320; ++x) {
      fg_setcolor(x % 15 + 1);
      fg_rect(x, x, 10, 12);
    }
    fg_transfer(c.minx, c.maxx, 10, 12, c.newx, 32, 1, 0);
    test::Image expected(320, 200, 0);
    for (int x = c.copied_from; x <= c.copied_to; ++x)
      expected.fill(c.lands_at + x - c.copied_from, c.lands_at + x - c.copied_from, 30, 32,
                    x % 15 + 1);
    EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "transfer"))
        << c.minx << ".." << c.maxx << " to " << c.newx;
  }
}

TEST(Transfer, MovesSinglePixelsIn256Colours) {
  kit::testing::start_headless();
  fg_setmode(19);
  fg_setcolor(200);
  fg_rect(3, 5, 0, 0);
  fg_transfer(3, 4, 0, 0, 101, 50, 0, 0);
  EXPECT_EQ(kit::testing::pixel(0, 100, 50), 0);
  EXPECT_EQ(kit::testing::pixel(0, 101, 50), 200);
  EXPECT_EQ(kit::testing::pixel(0, 102, 50), 200);
  EXPECT_EQ(kit::testing::pixel(0, 103, 50), 0);
}

// Whether pixel (x, y)'s centre lies inside the polygon by the even-odd
// rule (rows from an edge's upper end up to its lower), or on an edge.
bool centre_inside(const std::vector<int> &xy, int x, int y) {
  const size_t n = xy.size() / 2;
  bool odd = false;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    long long x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * j], y1 = xy[2 * j + 1];
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    if (y < y0 || y >= y1) continue;
    const long long c = (y - y0) * (x1 - x0) - (x - x0) * (y1 - y0);
    if (c == 0) return true;
    if (c < 0) odd = !odd;
  }
  return odd;
}

// fg_polyfill through the adapter, in its byte-a-pixel and planar modes,
// where edges cross rows' centres at half pixels: it fills every pixel
// whose centre lies inside and no pixel that is neither inside nor on
// fg_polygon's outline. The first case's (114,161) lies half a pixel left
// of its edge, off the outline.
TEST(Polyfill, HalfPixelCrossingsFillOnlyTheInsideAndTheOutline) {
  const std::vector<int> cases[] = {
      {115, 160, 125, 160, 125, 170, 110, 170},  // left edge at x + 1/2 on every other row
      {110, 170, 125, 170, 125, 160, 115, 160},  // the same, the other way round
      {110, 160, 120, 160, 125, 170, 110, 170},  // right edge at x + 1/2
      {114, 160, 121, 160, 124, 166, 111, 166},  // both edges at halves
      {110, 150, 111, 170, 112, 150},            // a sliver narrower than a pixel
      {100, 160, 140, 162, 100, 164},            // a shallow wedge
      {120, 150, 129, 175, 107, 159, 133, 159, 111, 175},  // a star crossing itself
  };
  for (int mode : {13, 16, 18, 19}) {
    for (const std::vector<int> &xy : cases) {
      const int n = static_cast<int>(xy.size() / 2);
      kit::testing::start_headless();
      fg_setmode(mode);
      fg_setcolor(1);
      fg_polygon(xy.data(), n);
      test::Image outline(150, 185);
      for (int y = 140; y < 185; ++y)
        for (int x = 90; x < 150; ++x) outline.set(x, y, kit::testing::pixel(0, x, y));
      fg_setcolor(0);
      fg_rect(0, 639, 0, 479);
      fg_setcolor(2);
      fg_polyfill(xy.data(), n);
      std::string wrong;
      for (int y = 140; y < 185; ++y)
        for (int x = 90; x < 150; ++x) {
          const bool filled = kit::testing::pixel(0, x, y) == 2;
          const bool inside = centre_inside(xy, x, y);
          if (filled != inside && (!filled || outline.at(x, y) != 1))
            wrong += (filled ? " filled outside (" : " left unfilled (") + std::to_string(x) + "," +
                     std::to_string(y) + ")";
        }
      EXPECT_EQ(wrong, "") << "mode " << mode << ", polygon from " << xy[0] << "," << xy[1];
    }
  }
  kit::testing::start_headless();
  fg_setmode(18);
  fg_setcolor(2);
  fg_polyfill(cases[0].data(), 4);
  EXPECT_EQ(kit::testing::pixel(0, 114, 161), 0);
  EXPECT_EQ(kit::testing::pixel(0, 115, 161), 2);
}

// What lies on the page comes out exactly; what lies off it is dropped.
// Run under AddressSanitizer, a write outside the page is caught here.
TEST(Drawing, NothingLandsOutsideThePage) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setcolor(14);
  fg_rect(-10, 5, -3, 2);
  fg_rect(INT_MIN, INT_MAX, INT_MIN, -1);
  fg_rect(318, INT_MAX, 199, INT_MAX);
  fg_box(-5, 330, -5, 210);
  fg_box(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  static const unsigned char bar[2] = {0xFF, 0xFF};
  for (auto [x, y] :
       {std::pair{-8, 0}, {315, 199}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {0, 200}, {-1, -1}}) {
    fg_move(x, y);
    fg_drawmap(bar, 2, 1);
  }
  fg_transfer(INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 1);
  fg_transfer(0, 319, 0, 199, 300, 250, 0, 1);
  fg_transfer(0, 319, 0, 199, -300, -250, 0, 1);
  fg_transfer(0, 7, 0, 0, 0, 0, 0, 8);   // no page 8
  fg_transfer(0, 7, 0, 0, 0, 0, -1, 0);  // no page -1
  fg_locate(24, 39);
  fg_text("overflows the last row", 22);
  fg_locate(INT_MAX, INT_MAX);
  fg_text("x", 1);
  fg_text(nullptr, 5);
  fg_text("short", 1000);  // stops at the text's end

  test::Image expected(320, 200, 0);
  expected.fill(0, 5, 0, 2, 14);
  expected.fill(318, 319, 199, 199, 14);
  expected.fill(0, 7, 0, 0, 14);  // the part of the bitmap at x -8..7 on the page
  expected.fill(315, 319, 199, 199, 14);
  // The last text row holds the 8x8 cell of 'o' at column 39; the rest is off the page.
  const test::Image page = test::capture_page(0);
  for (int y = 192; y < 200; ++y)
    for (int x = 312; x < 320; ++x) expected.set(x, y, page.at(x, y));
  EXPECT_TRUE(test::same_image(page, expected, "off-page"));
}

TEST(Box, DrawsFourOneThickEdges) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setcolor(4);
  fg_box(23, 296, 14, 25);
  test::Image expected(320, 200, 0);
  expected.fill(23, 296, 14, 14, 4);
  expected.fill(23, 296, 25, 25, 4);
  expected.fill(23, 23, 14, 25, 4);
  expected.fill(296, 296, 14, 25, 4);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "box"));
}

// A bitmap's first row lands on the cursor's row, the next above it; bit 7
// is its leftmost pixel, clear bits leave the page alone, and x is not
// rounded to a byte.
TEST(DrawMap, RowsGoUpFromTheCursorWithoutRounding) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setcolor(5);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(11);
  fg_move(13, 40);
  static const unsigned char map[] = {0x80, 0x01, 0x41, 0x00};  // 2 bytes a row, 2 rows
  fg_drawmap(map, 2, 2);
  test::Image expected(320, 200, 5);
  expected.set(13, 40, 11);
  expected.set(13 + 15, 40, 11);
  expected.set(13 + 1, 39, 11);
  expected.set(13 + 7, 39, 11);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "drawmap"));
}

// fg_text draws every code of the PC character set, the upper half
// included, as the font's glyph: set bits in the current colour, the rest
// of the cell left as it was. Only 0x00, the space and 0xFF draw nothing.
// Each code is drawn on its own cell, 40 a row.
TEST(Text, DrawsEveryCodeAsTheFontsGlyph) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setcolor(1);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(14);
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    fg_locate(code / 40, code % 40);
    fg_text(&ch, 1);
  }
  const test::Image page = test::capture_page(0);
  test::Image expected(320, 200, 1);
  for (int code = 0; code < 256; ++code) {
    const int left = 8 * (code % 40), top = 8 * (code / 40);
    int drawn = 0;
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        drawn += page.at(left + bit, top + row) == 14;
        if (kit::kFont8x8[code][row] >> (7 - bit) & 1) expected.set(left + bit, top + row, 14);
      }
    }
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(drawn == 0, blank) << "code " << code << " drew " << drawn << " pixels";
  }
  EXPECT_TRUE(test::same_image(page, expected, "every-code"));
}

TEST(Colour, DrawingUsesTheModesLowBits) {
  kit::testing::start_headless();
  fg_setmode(13);
  fg_setcolor(0x1F);
  EXPECT_EQ(fg_getcolor(), 0x1F);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::testing::pixel(0, 0, 0), 15);
  fg_setmode(19);
  fg_setcolor(0x1FE);
  fg_rect(0, 0, 0, 0);
  EXPECT_EQ(kit::testing::pixel(0, 0, 0), 0xFE);
}

// Presenting looks only at the rows an operation wrote, so each must mark
// exactly those, on the page it drew on, and nothing for what fell off it.
TEST(RowStamps, EachOperationMarksTheRowsItWrote) {
  const unsigned char map3[3] = {0xFF, 0xFF, 0xFF};
  struct Case {
    const char *what;
    std::function<void(kit::Adapter &)> draw;
    int page, first, last;  // first > last: no row
  } cases[] = {
      // clang-format off
      {"fill", [](kit::Adapter &a) { a.fill(10, 20, 30, 40); }, 0, 30, 40},
      {"fill past the bottom", [](kit::Adapter &a) { a.fill(0, 319, 190, 250); }, 0, 190, 199},
      {"fill left of the page", [](kit::Adapter &a) { a.fill(-50, -10, 0, 10); }, 0, 1, 0},
      {"fill on the active page",
       [](kit::Adapter &a) { a.set_active(2); a.fill(0, 5, 7, 7); }, 2, 7, 7},
      {"outline", [](kit::Adapter &a) { a.outline(5, 50, 20, 60); }, 0, 20, 60},
      {"map", [&](kit::Adapter &a) { a.move(0, 2); a.draw_map(map3, 1, 3); }, 0, 0, 2},
      {"map over the top", [&](kit::Adapter &a) { a.move(0, 1); a.draw_map(map3, 1, 3); }, 0, 0, 1},
      {"text", [](kit::Adapter &a) { a.locate(2, 3); a.draw_text("Hi", 2); }, 0, 16, 23},
      {"no text", [](kit::Adapter &a) { a.locate(2, 3); a.draw_text("", 0); }, 0, 1, 0},
      {"copy", [](kit::Adapter &a) { a.transfer(0, 15, 10, 19, 100, 150, 0, 3); }, 3, 141, 150},
      {"copy above the page", [](kit::Adapter &a) { a.transfer(0, 15, 10, 19, 0, -5, 0, 3); },
       3, 1, 0},
      // clang-format on
  };
  for (const Case &c : cases) {
    kit::Adapter a;
    ASSERT_TRUE(a.set_mode(13));
    std::vector<std::vector<uint64_t>> before;
    for (int p = 0; p < a.page_count(); ++p)
      before.emplace_back(a.row_stamps(p), a.row_stamps(p) + 200);
    c.draw(a);
    for (int p = 0; p < a.page_count(); ++p)
      for (int y = 0; y < 200; ++y) {
        const bool expect = p == c.page && y >= c.first && y <= c.last;
        EXPECT_EQ(a.row_stamps(p)[y] > before[p][y], expect)
            << c.what << ": page " << p << ", row " << y;
        EXPECT_GE(a.row_stamps(p)[y], before[p][y]) << c.what;
      }
    // Each block's stamp is the newest of its rows': a reader passing over a
    // block by it would otherwise miss a row written in it.
    for (int p = 0; p < a.page_count(); ++p)
      for (int b = 0; b < a.blocks(); ++b) {
        const uint64_t *row = a.row_stamps(p) + b * kit::kStampBlock;
        const int n = std::min(kit::kStampBlock, 200 - b * kit::kStampBlock);
        EXPECT_EQ(a.block_stamps(p)[b], *std::max_element(row, row + n))
            << c.what << ": page " << p << ", block " << b;
      }
  }
}

TEST(RowStamps, AModeSetRenewsEveryRowAndNoStampGoesBack) {
  kit::Adapter a;
  ASSERT_TRUE(a.set_mode(13));
  a.fill(0, 319, 0, 199);
  const uint64_t drawn = a.row_stamps(0)[0];
  ASSERT_TRUE(a.set_mode(19));
  EXPECT_GT(a.row_stamps(0)[199], drawn);
  // Nor with a new adapter: a reader that outlives one keeps its numbers.
  kit::Adapter b;
  ASSERT_TRUE(b.set_mode(13));
  EXPECT_GT(b.row_stamps(7)[0], a.row_stamps(0)[199]);
  EXPECT_EQ(b.row_stamps(8), nullptr);
  EXPECT_EQ(b.block_stamps(7)[12], b.row_stamps(7)[199]) << "the last, shorter block";
  ASSERT_TRUE(b.set_mode(3));
  EXPECT_EQ(b.row_stamps(0), nullptr) << "a text mode has no pixel rows";
  EXPECT_EQ(b.block_stamps(0), nullptr);
}

// The 640-wide modes: their size, their pages, drawing to their last pixel
// and no further, the mouse's range, and a page copy within them.
TEST(WideModes, SizePagesAndEdges) {
  struct Case {
    int mode, maxx, maxy, pages;
  } cases[] = {{16, 639, 349, 2}, {18, 639, 479, 1}};
  for (const Case &c : cases) {
    kit::testing::start_headless();
    fg_setmode(c.mode);
    ASSERT_EQ(fg_getmode(), c.mode);
    EXPECT_EQ(fg_getmaxx(), c.maxx);
    EXPECT_EQ(fg_getmaxy(), c.maxy);
    fg_setpage(c.pages - 1);
    EXPECT_EQ(kit::testing::active_page(), c.pages - 1) << c.mode;
    fg_setpage(c.pages);  // one beyond the memory: ignored
    EXPECT_EQ(kit::testing::active_page(), c.pages - 1) << c.mode;
    fg_setcolor(0x1B);  // the low 4 bits
    fg_rect(c.maxx - 1, c.maxx + 100, c.maxy - 1, c.maxy + 100);
    EXPECT_EQ(kit::testing::pixel(c.pages - 1, c.maxx, c.maxy), 11) << c.mode;
    EXPECT_EQ(kit::testing::pixel(c.pages - 1, c.maxx - 2, c.maxy), 0) << c.mode;
    // Columns of 8 pixels, as in mode 13.
    fg_transfer(c.maxx - 1, c.maxx, c.maxy, c.maxy, 3, 0, c.pages - 1, c.pages - 1);
    EXPECT_EQ(kit::testing::pixel(c.pages - 1, 6, 0), 11) << c.mode;
    EXPECT_EQ(kit::testing::pixel(c.pages - 1, 0, 0), 0) << c.mode;
    ASSERT_EQ(fg_mouseini(), 3);
    EXPECT_EQ(kit::testing::pointer_x(), 320);
    EXPECT_EQ(kit::testing::pointer_y(), (c.maxy + 1) / 2);
    fg_mousemov(5000, 5000);
    EXPECT_EQ(kit::testing::pointer_x(), c.maxx);
    EXPECT_EQ(kit::testing::pointer_y(), c.maxy);
  }
}

// The palette through the kit: what the picture shows follows each change
// at once (its version grows), a change that shows nothing new leaves the
// version alone, and a mode set loads the default palette again.
TEST(Palette, ChangesShowAtOnceAndAModeSetResetsThem) {
  kit::testing::start_headless();
  kit::Kit &k = kit::instance();
  fg_setmode(19);
  uint64_t version = k.picture_version();
  fg_setrgb(200, 63, 0, 127);  // 127 keeps its low 6 bits: 63
  EXPECT_GT(k.picture_version(), version);
  EXPECT_EQ(k.picture().palette[200], (kit::Rgb{0xFF, 0x00, 0xFF}));
  int16_t r = -1, g = -1, b = -1;
  fg_getrgb(200, &r, &g, &b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 63);
  version = k.picture_version();
  fg_setrgb(200, 63, 64, 63);  // the same colour again
  fg_setrgb(256, 1, 2, 3);     // no such entry
  fg_palette(1, 4);            // no palette registers in mode 19
  EXPECT_EQ(k.picture_version(), version);
  EXPECT_EQ(k.picture().palette[1], kit::kPalette256[1]);

  fg_setmode(18);
  EXPECT_EQ(k.picture().colours, 16);
  fg_getrgb(200, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0) << "the DAC was loaded again";
  version = k.picture_version();
  fg_palette(1, 36);  // rgbRGB 100100: bright red
  EXPECT_GT(k.picture_version(), version);
  EXPECT_EQ(k.picture().palette[1], (kit::Rgb{0xFF, 0x00, 0x00}));
  fg_setrgb(20, 0, 63, 0);  // the DAC entry that entry 6 (brown) shows
  EXPECT_EQ(k.picture().palette[6], (kit::Rgb{0x00, 0xFF, 0x00}));
  fg_setmode(3);
  fg_setmode(18);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(k.picture().palette[i], kit::kPalette16[i]) << i;
  fg_setmode(3);
  version = k.picture_version();
  fg_setrgb(0, 63, 63, 63);  // a text mode: nothing
  EXPECT_EQ(k.picture_version(), version);
}

}  // namespace
