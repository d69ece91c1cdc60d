// The toolkit's screen set-up and exit, and its small system routines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "fg.h"
#include "run.h"
#include "testing.h"
#include "toolkit.h"

namespace {

int count_calls(const std::string &trace, const std::string &name) {
  std::istringstream in(trace);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(" " + name + "(") != std::string::npos) ++n;
  return n;
}

TEST(OpenScreen, SetsTheModeThePagesAndTheToolkitValues) {
  kit::testing::start_headless();
  open_screen(13);
  EXPECT_EQ(fg_getmode(), 13);
  EXPECT_EQ(old_mode, 3);
  EXPECT_EQ(kit::testing::active_page(), 0);
  EXPECT_EQ(kit::testing::visual_page(), 0);
  EXPECT_EQ(kit::testing::hidden_page(), 1);
  EXPECT_EQ(fg_getcolor(), 0);
  EXPECT_EQ(stall_units, 32768);  // delay units of 2 timer periods in a 65536-period tick
  EXPECT_EQ(paper_colour, 15);
  EXPECT_EQ(box_colour, 0);
  EXPECT_EQ(backdrop_colour, 9);
}

// Without the mode and two pages the program ends with status 1 before
// anything has changed (what it writes is checked on the real executable).
TEST(OpenScreenDeathTest, RefusesWhatTheAdapterCannotShow) {
  struct Case {
    const char *adapter;
    int16_t mode;
  } cases[] = {{"cga", 13}, {"vga", -1}, {"vga", 30}, {"vga", 19}, {"ega", 19}};
  for (const Case &c : cases) {
    EXPECT_EXIT(
        {
          kit::testing::start_headless({.adapter = c.adapter});
          open_screen(c.mode);
        },
        ::testing::ExitedWithCode(1), "")
        << c.adapter << " mode " << c.mode;
  }
}

TEST(CloseScreenDeathTest, PutsTheStartingModeBackAndEndsWithStatusZero) {
  const std::string dir = test::temp_dir();
  struct Case {
    const char *name;
    int start_mode;  // the mode in force before open_screen, or -1 for no open_screen
    const char *expected_setmode;
  } cases[] = {
      {"text", 3, "fg_setmode(3)"},
      {"graphics", 19, "fg_setmode(19)"},
      {"never-opened", -1, "fg_setmode(0)"},  // old_mode's initial value
  };
  for (const Case &c : cases) {
    const std::string trace = dir + "/" + c.name;
    EXPECT_EXIT(
        {
          kit::testing::start_headless({.trace = trace});
          if (c.start_mode >= 0) {
            fg_setmode(c.start_mode);
            open_screen(13);
          }
          close_screen();
        },
        ::testing::ExitedWithCode(0), "");
    const std::string text = test::read_file(trace);
    const size_t last = text.rfind("fg_setmode(");
    ASSERT_NE(last, std::string::npos) << c.name;
    EXPECT_EQ(text.substr(last, text.find('\n', last) - last), c.expected_setmode) << c.name;
    EXPECT_NE(text.find("fg_reset()", last), std::string::npos) << c.name;
  }
}

TEST(CloseScreenDeathTest, LeavesABlankTextScreen) {
  EXPECT_EXIT(
      {
        kit::testing::start_headless();
        open_screen(13);
        // A check in the child: the text screen is blank once close_screen has reset it.
        std::atexit([] {
          for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c)
              if (kit::testing::text_cell(r, c) != 0x0720) std::_Exit(9);
          if (fg_getmode() != 3) std::_Exit(8);
        });
        close_screen();
      },
      ::testing::ExitedWithCode(0), "");
}

// flush_keys polls until a poll reports 0 and 0; a waiting 0/0 keystroke
// (as Ctrl+Break leaves) ends it too, with what follows still queued.
TEST(FlushKeys, StopsAtTheFirstEmptyPoll) {
  struct Case {
    const char *name;
    std::vector<std::pair<uint8_t, uint8_t>> waiting;
    int polls;
    int left;
  } cases[] = {
      {"empty", {}, 1, 0},
      {"three", {{'a', 0}, {0, 72}, {27, 0}}, 4, 0},
      {"zero-zero", {{'a', 0}, {0, 0}, {'b', 0}, {'c', 0}}, 2, 2},
  };
  const std::string dir = test::temp_dir();
  for (const Case &c : cases) {
    const std::string trace = dir + "/" + c.name;
    kit::testing::start_headless({.trace = trace});
    for (auto [key, aux] : c.waiting) kit::testing::press(key, aux);
    flush_keys();
    EXPECT_EQ(kit::testing::keys_waiting(), c.left) << c.name;
    kit::testing::start_headless();  // closes the trace
    EXPECT_EQ(count_calls(test::read_file(trace), "fg_intkey"), c.polls) << c.name;
  }
}

TEST(FileExists, FilesAndFoldersExistMissingPathsDoNot) {
  const std::string dir = test::temp_dir();
  test::write_file(dir + "/plain", "x");
  test::write_file(dir + "/locked", "x");
  chmod((dir + "/locked").c_str(), 0444);
  EXPECT_EQ(file_exists((dir + "/plain").c_str()), 1);
  EXPECT_EQ(file_exists((dir + "/locked").c_str()), 1);
  EXPECT_EQ(file_exists(dir.c_str()), 1);
  EXPECT_EQ(file_exists((dir + "/missing").c_str()), 0);
  EXPECT_EQ(file_exists((dir + "/plain/below").c_str()), 0);
  EXPECT_EQ(file_exists(""), 0);
}

TEST(OpenMouse, CentresAndShowsThePointerWhenThereIsAMouse) {
  kit::testing::start_headless();
  open_screen(13);
  EXPECT_EQ(open_mouse(), 1);
  EXPECT_TRUE(kit::testing::pointer_shown());
  EXPECT_EQ(kit::testing::pointer_x(), 160);
  EXPECT_EQ(kit::testing::pointer_y(), 100);

  kit::testing::start_headless({.mouse = false});
  open_screen(13);
  EXPECT_EQ(open_mouse(), 0);
  EXPECT_FALSE(kit::testing::mouse_initialised());
  EXPECT_FALSE(kit::testing::pointer_shown());
}

}  // namespace
