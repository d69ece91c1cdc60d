// The popup help panel: its pixels while it waits, compared with a picture
// drawn from its layout and the glyph art; what it leaves on both pages; and
// the keys it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_art.h"
#include "fg.h"
#include "image.h"
#include "testing.h"
#include "toolkit.h"

namespace {

const char *const kLines[10] = {
    // clang-format off
    "    Popup Help",       " ",
    "Arrows: Move between fields", "PGUP:   Next thing",
    "PGDN:   Prev thing",   "INS:    Insert thing",
    "DEL:    Delete thing", "F2:     F2 thing",
    "F10:    F10 thing",    "Esc:    Abort",
    // clang-format on
};

// Distinct values everywhere, different on the two pages, so that a pixel
// copied from the wrong place or not at all shows.
uint8_t pattern(int page, int x, int y) { return uint8_t((x / 3 + y * (page + 2)) % 16); }

test::Image pattern_image(int page) {
  test::Image img(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) img.set(x, y, pattern(page, x, y));
  return img;
}

// A fresh kit at tick 1 with the screen open and both pages patterned.
void open_with(const std::string &script) {
  kit::testing::start_headless({.script = script});
  open_screen(13);
  for (int page = 1; page >= 0; --page) {
    fg_setpage(page);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        fg_setcolor(pattern(page, x, y));
        fg_rect(x, x, y, y);
      }
  }
}

TEST(HelpLines, AreTheTenTextsExactly) {
  for (int k = 0; k < 10; ++k) EXPECT_STREQ(help_lines[k], kLines[k]) << "line " << k + 1;
}

// While it waits, page 0 shows white paper outlined in black and the ten
// lines in black capitals, with all the rest as it was.
TEST(ShowHelp, PanelOverTheScreen) {
  open_with("2 key Esc\n");
  std::vector<test::Image> seen;
  kit::testing::on_wait([&] { seen.push_back(test::capture_page(0)); });
  show_help();
  ASSERT_EQ(seen.size(), 1u);

  test::Image expected = pattern_image(0);
  expected.fill(56, 263, 45, 165, 15);
  expected.fill(56, 263, 45, 45, 0);
  expected.fill(56, 263, 165, 165, 0);
  expected.fill(56, 56, 45, 165, 0);
  expected.fill(263, 263, 45, 165, 0);
  for (int k = 0; k < 10; ++k)
    dialog_test::draw_expected_text(expected, kLines[k], 80, 60 + 10 * k, 0);
  EXPECT_TRUE(test::same_image(seen[0], expected, "help-panel"));
}

// Opened with page 1 active, a colour of the caller's, the pointer shown
// and keys typed ahead: drawn on page 0 all the same; afterwards page 0 is
// back byte for byte, page 1 holds the backdrop colour in the save area
// and its own pixels around it, and page 0 is active with the caller's
// colour current. The pointer stays hidden.
TEST(ShowHelp, LeavesPageZeroAsItWasAndTheSaveAreaInTheBackdropColour) {
  open_with("3 key x\n");
  ASSERT_EQ(open_mouse(), 1);
  fg_setpage(1);
  fg_setcolor(6);
  kit::testing::press('a', 0);
  kit::testing::press(0, 59);
  test::Image page0_during, page1_during;
  kit::testing::on_wait([&] {
    page0_during = test::capture_page(0);
    page1_during = test::capture_page(1);
  });
  show_help();

  EXPECT_EQ(page0_during.at(56, 45), 0);
  EXPECT_EQ(page0_during.at(100, 100), 15);
  // The save area of page 0, on page 1 while the panel is up.
  const test::Image before0 = pattern_image(0);
  EXPECT_TRUE(test::same_image(test::crop(page1_during, 48, 271, 40, 170),
                               test::crop(before0, 48, 271, 40, 170), "help-saved"));

  EXPECT_TRUE(test::same_image(test::capture_page(0), before0, "help-page0-after"));
  test::Image page1 = pattern_image(1);
  page1.fill(48, 271, 40, 170, 9);
  EXPECT_TRUE(test::same_image(test::capture_page(1), page1, "help-page1-after"));
  EXPECT_EQ(kit::testing::active_page(), 0);
  EXPECT_EQ(fg_getcolor(), 6);
  EXPECT_FALSE(kit::testing::pointer_shown());
  EXPECT_EQ(kit::testing::keys_waiting(), 0);
}

// Any key closes it at once and is taken; none reaches the caller.
TEST(ShowHelp, AnyKeyClosesItAndNoneIsLeft) {
  for (const char *key : {"Esc", "F1", "Enter", "q", "Space", "Up"}) {
    SCOPED_TRACE(key);
    open_with(std::string("4 key ") + key + "\n");
    kit::testing::press('z', 0);
    show_help();
    EXPECT_NEAR(kit::testing::ticks(), 4.0, 1e-6);
    unsigned char k = 1, a = 1;
    fg_intkey(&k, &a);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(a, 0);
  }
}

}  // namespace
