// The form example, headless, end to end: a name typed into the entry
// field, a field edited, moves with the arrows, the help panel and Esc.
#include <gtest/gtest.h>

#include <string>

#include "dialog_art.h"
#include "image.h"
#include "run.h"

namespace {

const std::string kForm = PROGRAM_DIR "/pelkit-form";

constexpr int kFieldX = 80;
constexpr uint8_t kInk = 1, kPaper = 15;

// A field's area on the shot: paper, the text in ink.
test::Image field(const std::string &shown, int length) {
  test::Image img(6 * length + 4, 8, kPaper);
  dialog_test::draw_expected_text(img, shown, 2, 6, kInk);
  return img;
}

test::Image field_on(const test::Image &shot, int y, int length) {
  return test::crop(shot, kFieldX - 2, kFieldX + 6 * length + 1, y - 6, y + 1);
}

TEST(FormProgram, TypesMovesShowsTheHelpAndLeavesWithEsc) {
  const std::string dir = test::temp_dir();
  // clang-format off
  test::write_file(dir + "/input",
                   "2 key a\n3 key n\n4 key a\n5 key Enter\n"  // the name
                   "6 key r\n7 key o\n8 key m\n9 key a\n"       // the city
                   "10 key Down\n11 key Down\n12 key h\n13 key i\n"  // the note
                   "14 key Up\n15 key F1\n"                     // the phone, the help
                   "16 shot " + dir + "/help.png\n"
                   "17 key Esc\n"                               // closes the panel only
                   "18.5 shot " + dir + "/form.png\n"
                   "19 key Esc\n");
  // clang-format on
  const test::Run r =
      test::run_program(kForm, {"KIT_VIDEO=headless", "KIT_INPUT=" + dir + "/input"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");

  const test::Image help = test::read_png(dir + "/help.png");
  ASSERT_EQ(help.width, 320);
  EXPECT_EQ(help.at(56, 45), 0);
  EXPECT_EQ(help.at(60, 50), kPaper);

  const test::Image form = test::read_png(dir + "/form.png");
  ASSERT_EQ(form.width, 320);
  EXPECT_TRUE(test::same_image(field_on(form, 50, 20), field("ANA", 20), "form-name"));
  EXPECT_TRUE(test::same_image(field_on(form, 74, 20), field("ROMA", 20), "form-city"));
  // The phone is being edited, untouched: its text and the bar under the first cell.
  test::Image phone = field("555-0100", 12);
  phone.fill(2, 7, 7, 7, kInk);
  EXPECT_TRUE(test::same_image(field_on(form, 90, 12), phone, "form-phone"));
  EXPECT_TRUE(test::same_image(field_on(form, 106, 30), field("HI", 30), "form-note"));
}

TEST(FormProgram, EscInTheNameFieldLeaves) {
  const std::string dir = test::temp_dir();
  test::write_file(dir + "/input", "2 key x\n3 key Esc\n");
  const test::Run r =
      test::run_program(kForm, {"KIT_VIDEO=headless", "KIT_INPUT=" + dir + "/input"});
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
