// The text entry field and its cell and bar, driven by scripted keystrokes on
// the headless kit's virtual clock and read back from page memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_art.h"
#include "fg.h"
#include "image.h"
#include "testing.h"
#include "toolkit.h"

namespace {

using dialog_test::draw_expected_text;
using dialog_test::key_script;

constexpr int kX = 40, kY = 50;  // the field's first anchor
constexpr uint8_t kBackdrop = 1, kInk = 4, kPaper = 15;
constexpr char kUnwritten = '#';  // buffer bytes the field must not touch

// A fresh kit at tick 1 with the screen open, page 0 in the backdrop colour
// and the ink colour current.
void open_with(const std::string &script) {
  kit::testing::start_headless({.script = script});
  open_screen(13);
  fg_setcolor(kBackdrop);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(kInk);
}

// The region of page 0 around a field of `length` cells, margins included.
test::Image around_field(const test::Image &page, int length) {
  return test::crop(page, kX - 10, kX + 6 * length + 10, kY - 12, kY + 6);
}

TEST(EraseCellAndDrawCursor, PaintTheirPixelsOnlyAndKeepTheColour) {
  open_with("");
  erase_cell(kX, kY);
  draw_cursor(kX + 20, kY, 12);
  EXPECT_EQ(fg_getcolor(), kInk);
  test::Image expected(320, 200, kBackdrop);
  expected.fill(kX, kX + 5, kY - 5, kY, kPaper);  // the glyph, its spacing column, a row above
  expected.fill(kX + 20, kX + 25, kY, kY, 12);
  EXPECT_TRUE(test::same_image(test::capture_page(0), expected, "erase-cell-draw-cursor"));
}

struct Entry {
  const char *what;
  int16_t length;
  std::vector<std::string> keys;  // from tick 2 on, one a tick
  int16_t result;
  const char *text;   // what the buffer holds
  const char *shown;  // what the field shows, in capitals
};

// On return the field area is paper with the text in ink and no bar; no
// buffer byte past the field's length has been written.
TEST(InputField, EndsWithTheTextInTheBufferAndOnTheScreen) {
  const Entry entries[] = {
      // clang-format off
      {"capital first", 8, {"a", "b", "c", "Enter"}, 0, "Abc", "ABC"},
      {"capital again once Backspace empties it", 8, {"a", "Backspace", "b", "Enter"}, 0, "B", "B"},
      {"Esc first", 8, {"Esc"}, 27, "", ""},
      {"Esc keeps what was typed", 8, {"x", "y", "Esc"}, 27, "Xy", "XY"},
      {"Enter first only opens", 8, {"Enter", "q", "Enter"}, 0, "Q", "Q"},
      {"keys without a character, Backspace in an empty field", 8,
       {"Left", "Backspace", "F1", "Tab", "raw 127 0", "raw 200 0", "raw 0 0", "a", "Enter"},
       0, "A", "A"},
      {"full field ignores characters", 3, {"a", "b", "c", "d", "Enter"}, 0, "Abc", "ABC"},
      {"Backspace frees the last cell of a full field", 3,
       {"a", "b", "c", "Backspace", "d", "Enter"}, 0, "Abd", "ABD"},
      {"length 0", 0, {"a", "b", "Enter"}, 0, "", ""},
      {"a mark without a glyph is stored, a blank cell", 8, {"!", "a", "Space", "b", "Enter"},
       0, "!a b", " A B"},
      // clang-format on
  };
  for (const Entry &e : entries) {
    SCOPED_TRACE(e.what);
    open_with(key_script(e.keys));
    char buffer[40];
    std::memset(buffer, kUnwritten, sizeof buffer);

    EXPECT_EQ(input_field(buffer, kX, kY, e.length), e.result);
    EXPECT_STREQ(buffer, e.text);
    for (size_t i = e.length + 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], kUnwritten) << i;
    EXPECT_EQ(fg_getcolor(), kInk);
    EXPECT_EQ(kit::testing::keys_waiting(), 0);

    test::Image expected(320, 200, kBackdrop);
    expected.fill(kX - 2, kX + 6 * e.length + 1, kY - 6, kY + 1, kPaper);
    draw_expected_text(expected, e.shown, kX, kY, kInk);
    EXPECT_TRUE(test::same_image(around_field(test::capture_page(0), e.length),
                                 around_field(expected, e.length), "input-field"));
  }
}

TEST(InputField, DrawsNothingBeforeTheFirstKeystroke) {
  open_with("5 key Esc\n");
  std::vector<test::Image> seen;
  kit::testing::on_wait([&] { seen.push_back(test::capture_page(0)); });
  char buffer[9];
  EXPECT_EQ(input_field(buffer, kX, kY, 8), 27);
  ASSERT_EQ(seen.size(), 1u);  // the one wait, for the first keystroke
  EXPECT_TRUE(test::same_image(seen[0], test::Image(320, 200, kBackdrop), "input-field-waiting"));
  EXPECT_NEAR(kit::testing::ticks(), 5.0, 1e-6);
}

// The cell (0 to length) whose six pixels on `row` are all ink, or -1.
int bar_cell(int row, int length) {
  for (int c = 0; c <= length; ++c) {
    bool all = true;
    for (int x = kX + 6 * c; x < kX + 6 * c + 6; ++x)
      all = all && kit::testing::pixel(0, x, row) == kInk;
    if (all) return c;
  }
  return -1;
}

// Seen at the end of each pass: a typed character hides the bar until the
// next pass; a full field has none; Backspace gives it back at the freed cell.
TEST(InputField, FullFieldHasNoBarUntilBackspace) {
  open_with("3 key b\n4 key c\n6 key Backspace\n8 key Enter\n");
  kit::testing::press('a', 0);  // the first keystroke, already waiting at tick 1
  std::vector<int> bars;
  kit::testing::on_wait([&] { bars.push_back(bar_cell(kY, 2)); });
  char buffer[3];
  EXPECT_EQ(input_field(buffer, kX, kY, 2), 0);
  EXPECT_STREQ(buffer, "A");
  //                          a   -  b   c   -   BS  -
  EXPECT_EQ(bars, (std::vector<int>{-1, 1, -1, -1, -1, -1, 1}));
}

// Both fields blink alike: shown in passes 1 to 7, hidden in 8 to 15, shown
// again from 16; one pass a tick. The editor's bar lies a row lower.
TEST(Blink, ShownInPassesOneToSevenHiddenInEightToFifteen) {
  struct Field {
    const char *name;
    int bar_row;
    const char *end;  // the script that ends it after 17 passes
    int16_t (*run)();
  } fields[] = {
      {"input_field", kY, "18 key Enter\n",
       [] {
         static char buffer[9];
         kit::testing::press(0, 75);  // a key without a character only opens it
         return input_field(buffer, kX, kY, 8);
       }},
      {"edit_field", kY + 1, "18 key Esc\n",
       [] {
         static char buffer[9] = "";
         return edit_field(buffer, kX, kY, 8, 0, 0);
       }},
  };
  for (const Field &f : fields) {
    SCOPED_TRACE(f.name);
    open_with(f.end);
    // The editor paints no field area of its own until a character comes.
    fg_setcolor(kPaper);
    fg_rect(kX - 2, kX + 49, kY - 6, kY + 1);
    fg_setcolor(kInk);
    std::string shown;
    std::vector<double> ticks;
    kit::testing::on_wait([&] {
      shown += bar_cell(f.bar_row, 8) == 0 ? '1' : '0';
      ticks.push_back(kit::testing::ticks());
    });
    f.run();
    EXPECT_EQ(shown, "11111110000000011");
    ASSERT_EQ(ticks.size(), 17u);
    for (size_t i = 0; i < ticks.size(); ++i)
      EXPECT_NEAR(ticks[i], 1.0 + i, 1e-6) << "pass " << i + 1;
  }
}

}  // namespace
