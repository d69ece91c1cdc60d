// The trace's lines for arguments that come from outside: text of a given
// length, bitmaps' bytes, and shots' file names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fg.h"
#include "run.h"
#include "testing.h"

namespace {

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
  return lines;
}

TEST(Trace, QuotesWhatTheCallsTookAndNoMore) {
  const std::string dir = test::temp_dir(), trace = dir + "/trace";
  // A shot's name with a backslash, a byte beyond ASCII and a quote.
  const std::string shot = dir + "/a\\b\xc3\xa9\".png";
  kit::testing::start_headless({.script = "1 shot " + shot + "\n", .trace = trace});
  fg_setmode(19);
  // Not NUL-terminated: the call takes 3 characters, the trace as many.
  const char text[6] = {'a', '"', 'c', 'X', 'Y', 'Z'};
  fg_text(text, 3);
  fg_text("ab\0cd", 5);
  const unsigned char map[3] = {0x0f, 0xa0, 0x00};
  fg_drawmap(map, 3, 1);
  fg_waitfor(2);
  kit::testing::start_headless();  // closes the trace
  const std::vector<std::string> lines = lines_of(test::read_file(trace));
  const std::vector<std::string> expected = {
      "fg_setmode(19)",     "fg_text(\"a\\\"c\", 3)",
      "fg_text(\"ab\", 5)", "fg_drawmap(0F A0 00, 3, 1)",
      "# frame 1",          "# shot " + dir + "/a\\\\b\\xc3\\xa9\".png",
      "fg_waitfor(2)",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
