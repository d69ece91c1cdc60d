// The real ticker executable, headless: what it prints, how it ends, and its
// rhythm in virtual ticks, read from the kit's trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "image.h"
#include "run.h"

namespace {

const std::string kTicker = PROGRAM_DIR "/pelkit-ticker";

struct TraceLine {
  double tick;
  std::string call;  // "fg_name(args) = result", or "# event"
};

std::vector<TraceLine> read_trace(const std::string &path) {
  std::vector<TraceLine> lines;
  std::istringstream in(test::read_file(path));
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    lines.push_back({std::stod(line.substr(0, space)), line.substr(space + 1)});
  }
  return lines;
}

bool starts(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }

class TickerProgram : public ::testing::Test {
 protected:
  // Runs the ticker headless on a script; the trace lands in trace_.
  test::Run run(const std::string &script, std::vector<std::string> settings = {}) {
    dir_ = test::temp_dir();
    test::write_file(dir_ + "/input", script);
    trace_ = dir_ + "/trace";
    settings.push_back("KIT_VIDEO=headless");
    settings.push_back("KIT_INPUT=" + dir_ + "/input");
    settings.push_back("KIT_TRACE=" + trace_);
    return test::run_program(kTicker, settings);
  }
  std::string dir_, trace_;
};

TEST_F(TickerProgram, WithoutTheModeItSaysSoAndLeavesTheScreenAlone) {
  const test::Run r = run("", {"KIT_ADAPTER=cga"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Required video mode not available on this system.\n");
  for (const TraceLine &l : read_trace(trace_))
    EXPECT_FALSE(starts(l.call, "fg_setmode")) << l.call;
}

// An EGA with 64 KB holds the two pages the ticker needs.
TEST_F(TickerProgram, RunsOnAnEgaToo) {
  const test::Run r = run("80 key x\n", {"KIT_ADAPTER=ega"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(TickerProgram, KeyAfterTheTextHasPassedEndsItInTextMode) {
  const test::Run r = run("81 key Enter\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<TraceLine> trace = read_trace(trace_);
  ASSERT_GE(trace.size(), 3u);
  // close_screen: the mode in force before (3) is put back, and the text screen reset.
  EXPECT_EQ(trace[trace.size() - 3].call, "fg_mousefin()");
  EXPECT_EQ(trace[trace.size() - 2].call, "fg_setmode(3)");
  EXPECT_EQ(trace.back().call, "fg_reset()");
  EXPECT_GE(trace.back().tick, 81.0);
}

TEST_F(TickerProgram, ShotAfterTheMotionShowsTheEmptyBar) {
  const std::string shot = test::temp_dir() + "/end.png";
  const test::Run r = run("80 shot " + shot + "\n81 key a\n");
  ASSERT_EQ(r.status, 0) << r.err;
  test::Image expected(320, 200, 1);
  expected.fill(23, 296, 14, 25, 0);
  expected.fill(24, 295, 15, 24, 15);
  EXPECT_TRUE(test::same_image(test::read_png(shot), expected, "ticker-shot-end"));
}

// Keys typed while the text moves are discarded; so is one still waiting
// when it has gone. Only a later key ends the program.
TEST_F(TickerProgram, KeysDuringTheMotionDoNotEndIt) {
  const test::Run early = run("20 key a\n40 key Esc\n73.9 key b\n");
  EXPECT_EQ(early.status, 3) << "it should still wait for a key: " << early.err;
  EXPECT_NE(early.err.find("waits for input"), std::string::npos) << early.err;

  const test::Run later = run("40 key a\n90 key b\n");
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_GE(read_trace(trace_).back().tick, 90.0);
}

// The 9-tick pause, then 384 pauses of stall_units / 6 units, each group of
// eight transfers after a flush of the keyboard.
TEST_F(TickerProgram, RhythmInVirtualTicks) {
  ASSERT_EQ(run("100 key a\n").status, 0);
  const std::vector<TraceLine> trace = read_trace(trace_);
  std::string units, pattern;
  double pause_start = -1, pause_end = -1, motion_start = -1, motion_end = -1;
  int stalls = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const std::string &c = trace[i].call;
    if (starts(c, "fg_measure()")) units = c.substr(c.find("= ") + 2);
    if (c == "fg_waitfor(9)") {
      pause_start = trace[i].tick;
      pause_end = trace[i + 1].tick;
    }
    if (starts(c, "fg_intkey(")) {
      EXPECT_EQ(c, "fg_intkey() = 0, 0");
      pattern += 'k';
    }
    if (starts(c, "fg_transfer(")) {
      if (motion_start < 0) motion_start = trace[i].tick;
      pattern += 't';
    }
    if (starts(c, "fg_stall(")) {
      EXPECT_EQ(c, "fg_stall(" + std::to_string(std::stoul(units) / 6) + ")");
      ++stalls;
    }
    if (c == "fg_waitkey()") motion_end = trace[i].tick;
  }
  EXPECT_EQ(stalls, 384);
  std::string expected;
  for (int g = 0; g < 48; ++g) expected += "ktttttttt";
  EXPECT_EQ(pattern, expected);
  // open_screen's calibration ends on a tick boundary; the pause is 9 whole ticks.
  EXPECT_DOUBLE_EQ(pause_start, 1.0);
  EXPECT_DOUBLE_EQ(pause_end, 10.0);
  // 384 pauses of 5461 units of 2 timer periods: 63.996 ticks, 3.515 s.
  EXPECT_NEAR(motion_end - motion_start, 384.0 * 5461 * 2 / 65536, 0.002);
}

TEST_F(TickerProgram, MalformedScriptIsRefusedBeforeItStarts) {
  const test::Run r = run("10 key a\n12 key NoSuchKey\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err;
  EXPECT_EQ(test::read_file(trace_), "");
}

}  // namespace
