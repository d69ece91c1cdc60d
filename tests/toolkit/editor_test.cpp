// The form field editor: its result codes, the caller's text kept until the
// first character typed, Backspace, and F1. Driven by a keystroke handed in
// and scripted ones on the virtual clock; read back from page memory and the
// buffer.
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

constexpr int kX = 40, kY = 50;
constexpr int16_t kLength = 8;
// A backdrop that is not the paper, so that every pixel the editor paints
// in the paper colour shows; the caller's text in a colour of its own.
constexpr uint8_t kBackdrop = 1, kOldInk = 14, kInk = 4, kPaper = 15;
constexpr char kUnwritten = '#';

struct Field {
  char buffer[40];
};

// A fresh kit at tick 1, the screen open, the caller's text "Old" in the
// buffer and on the screen, the editor's ink colour current.
void open_with(const std::string &script, Field *f) {
  kit::testing::start_headless({.script = script});
  open_screen(13);
  fg_setcolor(kBackdrop);
  fg_rect(0, 319, 0, 199);
  fg_setcolor(kOldInk);
  draw_text("Old", kX, kY);
  fg_setcolor(kInk);
  std::memset(f->buffer, kUnwritten, sizeof f->buffer);
  std::strcpy(f->buffer, "Old");
}

// The screen of an untouched field: the caller's text, and the bar's row
// under the first cell in the paper colour.
test::Image untouched_screen() {
  test::Image img(320, 200, kBackdrop);
  draw_expected_text(img, "OLD", kX, kY, kOldInk);
  img.fill(kX, kX + 5, kY + 1, kY + 1, kPaper);
  return img;
}

// The screen once typing has begun: the field area in paper, the typed text
// in ink, no bar.
test::Image edited_screen(const std::string &shown, int length) {
  test::Image img(320, 200, kBackdrop);
  img.fill(kX - 2, kX + 6 * length + 1, kY - 6, kY + 1, kPaper);
  draw_expected_text(img, shown, kX, kY, kInk);
  return img;
}

void expect_untouched_after(const Field &f) {
  EXPECT_STREQ(f.buffer, "Old");
  for (size_t i = 4; i < sizeof f.buffer; ++i) ASSERT_EQ(f.buffer[i], kUnwritten) << i;
  EXPECT_TRUE(test::same_image(test::capture_page(0), untouched_screen(), "edit-untouched"));
  EXPECT_EQ(fg_getcolor(), kInk);
}

// A reporting key handed in returns its code in the first pass, before any
// wait, leaving the caller's text alone. The last three keystrokes no
// keyboard gives; they show the order in which the codes are tested.
TEST(EditField, FirstKeystrokeResultCodes) {
  const struct {
    const char *key;
    unsigned char code, aux;
    int16_t result;
  } cases[] = {
      // clang-format off
      {"Esc", 27, 0, 27},   {"Up", 0, 72, 72},    {"Down", 0, 80, 80},   {"PgDn", 0, 81, 81},
      {"PgUp", 0, 73, 73},  {"Left", 0, 75, 75},  {"Right", 0, 77, 77},  {"Enter", 13, 0, 13},
      {"Ins", 0, 82, 82},   {"Del", 0, 83, 83},   {"F10", 0, 68, 68},    {"F2", 0, 60, 60},
      {"Esc with Up's code", 27, 72, 27},
      {"Enter with Right's code", 13, 77, 77},
      {"Enter with Del's code", 13, 83, 13},
      // clang-format on
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    Field f;
    open_with("", &f);
    EXPECT_EQ(edit_field(f.buffer, kX, kY, kLength, c.code, c.aux), c.result);
    EXPECT_NEAR(kit::testing::ticks(), 1.0, 1e-6);
    expect_untouched_after(f);
  }
}

// Keys that are neither characters nor reporting keys, handed in or typed,
// change nothing: Backspace before typing included. Esc then ends it.
TEST(EditField, KeysThatChangeNothing) {
  const struct {
    const char *key;
    unsigned char code, aux;
  } cases[] = {{"none", 0, 0},      {"Backspace", 8, 0}, {"Tab", 9, 0}, {"Home", 0, 71},
               {"End", 0, 79},      {"F3", 0, 61},       {"F9", 0, 67}, {"DEL character", 127, 0},
               {"code 200", 200, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    Field f;
    open_with(key_script({"Backspace", "Tab", "End", "F9", "Esc"}), &f);
    EXPECT_EQ(edit_field(f.buffer, kX, kY, kLength, c.code, c.aux), 27);
    EXPECT_NEAR(kit::testing::ticks(), 6.0, 1e-6);
    expect_untouched_after(f);
  }
}

// The caller's text stays on the screen and in the buffer through passes
// that type nothing, and both go at the first character.
TEST(EditField, FirstCharacterReplacesTheCallersText) {
  Field f;
  open_with(key_script({"Home", "z", "Esc"}), &f);
  std::vector<std::string> buffers;
  std::vector<bool> old_shown;
  const test::Image untouched = untouched_screen();
  kit::testing::on_wait([&] {
    buffers.push_back(f.buffer);
    const test::Image page = test::capture_page(0);
    old_shown.push_back(page.at(kX + 2, kY - 4) == kOldInk);  // the top of the O
  });
  EXPECT_EQ(edit_field(f.buffer, kX, kY, kLength, 0, 0), 27);
  EXPECT_EQ(buffers, (std::vector<std::string>{"Old", "Old", "Z"}));
  EXPECT_EQ(old_shown, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(test::same_image(test::capture_page(0), edited_screen("Z", kLength), "edit-z"));
}

struct Editing {
  const char *what;
  int16_t length;
  unsigned char key, aux;         // handed in
  std::vector<std::string> keys;  // then typed, one a tick
  int16_t result;
  const char *text;
  const char *shown;
};

TEST(EditField, TypingReplacesBackspaceTakesBack) {
  const Editing cases[] = {
      // clang-format off
      {"a character handed in", 8, 'n', 0, {"o", "Esc"}, 27, "No", "NO"},
      {"two characters and two Backspaces", 8, 'a', 0, {"b", "Backspace", "Backspace", "Esc"},
       27, "", ""},
      {"capital again once Backspace empties it", 8, 'q', 0, {"Backspace", "w", "Enter"}, 13, "W",
       "W"},
      {"a full field ignores characters, still reports", 3, 'a', 0, {"b", "c", "d", "Up"}, 72,
       "Abc", "ABC"},
      {"Backspace frees the last cell of a full field", 3, 'a', 0,
       {"b", "c", "Backspace", "e", "PgDn"}, 81, "Abe", "ABE"},
      {"a mark without a glyph", 8, '!', 0, {"a", "F2"}, 60, "!a", " A"},
      // clang-format on
  };
  for (const Editing &e : cases) {
    SCOPED_TRACE(e.what);
    Field f;
    open_with(key_script(e.keys), &f);
    EXPECT_EQ(edit_field(f.buffer, kX, kY, e.length, e.key, e.aux), e.result);
    EXPECT_STREQ(f.buffer, e.text);
    for (size_t i = e.length + 1; i < sizeof f.buffer; ++i) ASSERT_EQ(f.buffer[i], kUnwritten) << i;
    EXPECT_TRUE(test::same_image(test::capture_page(0), edited_screen(e.shown, e.length), "edit"));
    EXPECT_EQ(fg_getcolor(), kInk);
  }
}

// F1 opens the panel over the field; keys typed ahead and the key that
// closes it are lost; editing goes on in the editor's own ink.
TEST(EditField, F1ShowsTheHelpAndEditingGoesOn) {
  Field f;
  // x comes in the same tick as F1 and still waits when the panel opens.
  open_with("2 key F1\n2 key x\n4 key Esc\n5 key k\n6 key Enter\n", &f);
  std::vector<uint8_t> corner;  // the panel's top-right pixel at each wait
  kit::testing::on_wait([&] { corner.push_back(kit::testing::pixel(0, 263, 45)); });
  kit::testing::press('j', 0);  // the first keystroke
  unsigned char key, aux;
  fg_intkey(&key, &aux);
  EXPECT_EQ(edit_field(f.buffer, kX, kY, kLength, key, aux), 13);
  EXPECT_STREQ(f.buffer, "Jk");
  EXPECT_EQ(kit::testing::keys_waiting(), 0);
  EXPECT_TRUE(test::same_image(test::capture_page(0), edited_screen("JK", kLength), "edit-f1"));
  ASSERT_GE(corner.size(), 3u);
  EXPECT_EQ(corner[1], 0);  // the wait inside the panel: its outline is up
  EXPECT_EQ(corner.back(), kBackdrop);
}

}  // namespace
