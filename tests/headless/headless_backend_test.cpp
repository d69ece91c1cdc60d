// The frames a headless run writes (KIT_FRAMES): one for each change of what
// the visual page shows, none for a redraw that leaves every pixel as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fg.h"
#include "run.h"
#include "testing.h"

namespace {

struct Step {
  const char *what;
  void (*draw)();
  bool frame;  // whether the wait after it writes a frame
};

const Step kSteps[] = {
    // clang-format off
    {"the mode's first picture", [] {
       fg_setmode(13);
       fg_setcolor(1);
       fg_rect(0, 319, 0, 199);
     }, true},
    {"the same picture drawn again", [] {
       fg_setcolor(1);
       fg_rect(0, 319, 0, 199);
     }, false},
    {"one pixel changed", [] {
       fg_setcolor(4);
       fg_rect(10, 10, 20, 20);
     }, true},
    {"the pointer shown and moved", [] {
       fg_mouseini();
       fg_mousevis(1);
       fg_mousemov(50, 60);
     }, false},
    {"another page holding the same picture shown", [] {
       fg_transfer(0, 319, 0, 199, 0, 199, 0, 1);
       fg_setvpage(1);
     }, false},
    {"a page not shown drawn on", [] {
       fg_setpage(0);
       fg_setcolor(2);
       fg_rect(0, 9, 0, 9);
     }, false},
    {"that page shown", [] { fg_setvpage(0); }, true},
    {"the page cleared by the mode", [] { fg_setmode(13); }, true},
    {"the same pixels in another mode's palette", [] { fg_setmode(19); }, true},
    {"the text mode", [] { fg_setmode(3); }, false},
    {"the graphics mode again, as the last frame showed it", [] { fg_setmode(19); }, true},
    {"nothing at all", [] {}, false},
    // clang-format on
};

TEST(Frames, AreWrittenForChangesOfWhatThePageShowsOnly) {
  const std::string dir = test::temp_dir(), trace = dir + "/trace";
  kit::testing::start_headless({.trace = trace, .frames = dir});
  std::vector<std::string> want;  // the index's lines: the file and its tick
  int frames = 0;
  for (int i = 0; i < static_cast<int>(std::size(kSteps)); ++i) {
    kSteps[i].draw();
    fg_waitfor(1);  // the picture is presented as the wait at tick i begins
    if (!kSteps[i].frame) continue;
    char line[64];
    std::snprintf(line, sizeof line, "frame-%05d.png %d.000", ++frames, i);
    want.push_back(line);
  }
  kit::testing::start_headless();  // ends the run: the index is complete

  const std::string text = test::read_file(dir + "/index.txt");
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "# file tick ms");
  std::vector<std::string> index;
  while (std::getline(in, line)) {
    // The time in milliseconds: the tick's, at 1193182 / 65536 ticks a second.
    double tick = 0, ms = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%*s %lf %lf", &tick, &ms), 2) << line;
    EXPECT_NEAR(ms, tick * 65536 / 1193.182, 0.001) << line;
    index.push_back(line.substr(0, line.rfind(' ')));
  }
  EXPECT_EQ(index, want) << text;

  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".png") ++files;
  EXPECT_EQ(files, frames);
  // The trace numbers the same frames.
  int traced = 0;
  std::istringstream t(test::read_file(trace));
  while (std::getline(t, line)) {
    if (line.find(" # frame ") == std::string::npos) continue;
    EXPECT_EQ(line.substr(line.find('#')), "# frame " + std::to_string(++traced));
  }
  EXPECT_EQ(traced, frames);
}

}  // namespace
