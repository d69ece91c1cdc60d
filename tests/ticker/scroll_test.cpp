// The ticker's motion, pixel by pixel: after every transfer the whole screen
// is compared with a picture drawn here from first principles (the layout's
// rectangles and the title's glyphs written out as pixel art), not with the
// program's own drawing code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fg.h"
#include "image.h"
#include "testing.h"
#include "ticker.h"
#include "toolkit.h"

namespace {

// The glyphs the title needs, top row first, as a person reads them.
const char *glyph_art(char c) {
  // clang-format off
  switch (c) {
    case 'T': return "#####" "..#.." "..#.." "..#.." "..#..";
    case 'H': return "#...#" "#...#" "#####" "#...#" "#...#";
    case 'E': return "#####" "#...." "####." "#...." "#####";
    case 'R': return "####." "#...#" "####." "#.#.." "#..#.";
    case 'A': return "..#.." ".#.#." "#...#" "#####" "#...#";
    case 'I': return ".###." "..#.." "..#.." "..#.." ".###.";
    case 'N': return "#...#" "##..#" "#.#.#" "#..##" "#...#";
    case 'S': return ".####" "#...." ".###." "....#" "####.";
    case 'P': return "####." "#...#" "####." "#...." "#....";
    case '.': return "....." "....." "....." "....." ".#...";
    case 'X': return "#...#" ".#.#." "..#.." ".#.#." "#...#";
  }
  // clang-format on
  return nullptr;  // no glyph: the cell stays as it was
}

// Draws text in capitals with its first glyph's lower-left pixel at (x, y),
// writing only the columns from minx to maxx.
void draw_expected_text(test::Image &img, const std::string &text, int x, int y, int minx, int maxx,
                        uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char *art = glyph_art(static_cast<char>(std::toupper(text[i])));
    if (!art) continue;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col) {
        const int px = x + 6 * int(i) + col;
        if (art[row * 5 + col] == '#' && px >= minx && px <= maxx) img.set(px, y - 4 + row, colour);
      }
  }
}

// Page 0 with the bar painted and the text's left edge at `edge` in the window.
test::Image expected_screen(const std::string &text, int edge) {
  test::Image img(320, 200, 1);   // backdrop
  img.fill(23, 296, 14, 25, 0);   // frame
  img.fill(24, 295, 15, 24, 15);  // paper
  draw_expected_text(img, text, edge, 23, 24, 295, 12);
  return img;
}

// The left edges the text takes, one a transfer: 295 down to 24 as it
// enters, then on down one pixel a transfer until the last exit transfer.
std::vector<int> expected_edges(int length) {
  std::vector<int> edges;
  for (int e = 295; e >= 24; --e) edges.push_back(e);
  const int width = ((6 * length + 7) & ~7) + 8;
  for (int m = 8; m < width; m += 8)
    for (int k = 0; k < 8; ++k) edges.push_back(24 + 7 - k - m);
  return edges;
}

class TickerMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::testing::start_headless();
    open_screen(13);
    fg_setcolor(1);
    fg_rect(0, 319, 0, 199);
    fg_setcolor(15);
    fg_rect(24, 295, 15, 24);
    fg_setcolor(0);
    fg_box(23, 296, 14, 25);
  }

  // Runs scroll_title and compares the screen at every pause with the
  // expected one; returns how many pauses there were.
  int run_and_compare(const char *text, const std::string &shown) {
    const std::vector<int> edges = expected_edges(int(shown.size()));
    int transfer = 0;
    bool failed = false;
    kit::testing::on_wait([&] {
      if (failed) return;
      if (transfer >= int(edges.size())) {
        ADD_FAILURE() << "more transfers than " << edges.size();
        failed = true;
        return;
      }
      const int edge = edges[transfer];
      const auto same = test::same_image(test::capture_page(0), expected_screen(shown, edge),
                                         "ticker-transfer-" + std::to_string(transfer));
      if (!same) {
        ADD_FAILURE() << "after transfer " << transfer << " (text's left edge " << edge
                      << "): " << same.message();
        failed = true;
      }
      ++transfer;
    });
    scroll_title(text);
    kit::testing::on_wait(nullptr);
    return transfer;
  }
};

TEST_F(TickerMotion, TitleMovesOnePixelPerTransferAndLeavesPaper) {
  EXPECT_EQ(run_and_compare("The rain in Spain.", "The rain in Spain."), 384);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected_screen("", 0), "ticker-end"));
  EXPECT_EQ(kit::testing::active_page(), 0);
  EXPECT_EQ(fg_getcolor(), 12);
}

TEST_F(TickerMotion, StripSheetHoldsEightShiftedCopies) {
  scroll_title("The rain in Spain.");
  test::Image sheet(320, 200, 0);
  sheet.fill(0, 319, 0, 80, 15);
  for (int s = 0; s < 8; ++s)
    draw_expected_text(sheet, "The rain in Spain.", s, 80 - 10 * s, 0, 319, 12);
  EXPECT_TRUE(test::same_image(test::capture_page(1), sheet, "ticker-sheet"));
}

TEST_F(TickerMotion, EmptyTextRunsTheEntryPhaseOnly) { EXPECT_EQ(run_and_compare("", ""), 272); }

// 44 characters fill the window exactly: the whole text stands at x 24 to
// 287 when it has come in, and the first exit copy reaches x 295.
TEST_F(TickerMotion, LongestTextFitsTheWindow) {
  const std::string text(44, 'X');
  EXPECT_EQ(run_and_compare(text.c_str(), text), 272 + 8 * 33);
}

// A longer text is cut to the 44 characters that the window can carry, so
// nothing is ever copied over the frame or the backdrop.
TEST_F(TickerMotion, LongerTextIsCutToWhatTheWindowShows) {
  const std::string text(60, 'X');
  EXPECT_EQ(run_and_compare(text.c_str(), std::string(44, 'X')), 272 + 8 * 33);
}

}  // namespace
