// The speaker's operations (fg_sound.cpp) on the headless back-end's
// virtual clock: what sounds while each waits, how long the waits last,
// and the trace's lines for the changes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fg.h"
#include "kit.h"
#include "run.h"
#include "testing.h"

namespace {

// Each step's calls, the count sounding as each of its waits began, and
// the clock and the count after it.
TEST(Speaker, TonesAndTheirWaits) {
  // A keystroke far ahead keeps the headless run from ending as one that
  // waits with no input to come.
  kit::testing::start_headless({.script = "1573000 key a\n"});
  kit::Kit &k = kit::instance();
  std::vector<int> heard;
  kit::testing::on_wait([&] { heard.push_back(k.speaker.divisor()); });
  struct Step {
    const char *what;
    std::function<void()> calls;
    std::vector<int> heard;  // the count at each wait
    double ticks;            // the clock after
    int divisor;             // the count after
  };
  const Step steps[] = {
      {"a tone for 3 ticks", [] { fg_sound(440, 3); }, {2712}, 3, 0},
      {"from within a tick, to the 2nd boundary",
       [] {
         fg_stall(1000);
         fg_sound(1000, 2);
       },
       {0, 1193},
       5,
       0},
      {"a rest", [] { fg_sound(0, 2); }, {0}, 7, 0},
      {"no ticks: no sound, no wait",
       [] {
         fg_sound(440, 0);
         fg_sound(440, -1);
         fg_sound(440, INT_MIN);
       },
       {},
       7,
       0},
      {"a tone sounds through a wait",
       [] {
         fg_tone(440);
         fg_waitfor(1);
       },
       {2712},
       8,
       2712},
      {"another tone replaces it", [] { fg_tone(880); }, {}, 8, 1356},
      {"a frequency without a count is quiet", [] { fg_tone(18); }, {}, 8, 0},
      {"stopped",
       [] {
         fg_tone(19);
         fg_quiet();
         fg_quiet();
       },
       {},
       8,
       0},
      {"the beep from a tick's start", [] { fg_beep(); }, {1024}, 11, 0},
      {"the beep over a tone, from within a tick",
       [] {
         fg_stall(1000);
         fg_tone(440);
         fg_beep();
       },
       {0, 1024},
       14 + 1000.0 / 32768,
       0},
      {"a fg_sound over a tone stops it",
       [] {
         fg_tone(440);
         fg_sound(262, 1);
       },
       {4554},
       15,
       0},
      {"a long rest", [] { fg_sound(INT_MAX, 1500000); }, {0}, 1500015, 0},
  };
  for (const Step &s : steps) {
    heard.clear();
    const double before = kit::testing::ticks();
    s.calls();
    EXPECT_EQ(heard, s.heard) << s.what;
    EXPECT_NEAR(kit::testing::ticks(), s.ticks, 1e-6 * (s.ticks - before + 1)) << s.what;
    EXPECT_EQ(k.speaker.divisor(), s.divisor) << s.what;
  }
}

// The trace says each change once, with the count and what it gives.
TEST(Speaker, TraceLines) {
  const std::string trace = test::temp_dir() + "/trace";
  kit::testing::start_headless({.trace = trace});
  fg_tone(440);
  fg_tone(440);  // the same count: no change
  fg_sound(440, 2);
  fg_tone(-5);
  fg_beep();
  kit::testing::start_headless();  // closes the trace
  std::vector<std::string> lines;
  std::istringstream in(test::read_file(trace));
  for (std::string line; std::getline(in, line);)
    if (line.find("speaker") != std::string::npos || line.find("fg_") != std::string::npos)
      lines.push_back(line);
  const std::vector<std::string> want = {
      "0.000 # speaker 2712 440.0 Hz",
      "0.000 fg_tone(440)",
      "0.000 fg_tone(440)",
      "2.000 # speaker off",
      "0.000 fg_sound(440, 2)",
      "2.000 fg_tone(-5)",
      "2.000 # speaker 1024 1165.2 Hz",
      "5.000 # speaker off",
      "2.000 fg_beep()",
  };
  EXPECT_EQ(lines, want);
}

}  // namespace
