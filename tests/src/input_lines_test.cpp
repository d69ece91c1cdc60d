// KIT_INPUT_RECORD's mouse lines as the window hands the recorder its
// events: a motion and the change of buttons that comes with it in one
// moment are one line, and a press and its release in one moment stay two,
// so that a replay's press counts see the click.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input_recorder.h"
#include "run.h"

namespace {

struct Event {
  char kind;  // 'm' a motion, 'b' a change of buttons
  kit::Nanos t;
  int x, y, buttons;
};

struct Case {
  const char *what;
  std::vector<Event> events;
  std::vector<std::string> lines;  // the mouse lines written, without their ticks
};

TEST(InputLines, MotionTakesItsButtonsButAClickStaysTwoLines) {
  const Case cases[] = {
      {"a motion and its press", {{'m', 5, 10, 20, 0}, {'b', 5, 10, 20, 1}}, {"mouse 10 20 1"}},
      {"a press and its release in one moment",
       {{'b', 5, 10, 20, 1}, {'b', 5, 10, 20, 0}},
       {"mouse 10 20 1", "mouse 10 20 0"}},
      {"a motion, a press and a release in one moment",
       {{'m', 5, 10, 20, 0}, {'b', 5, 10, 20, 1}, {'b', 5, 10, 20, 0}},
       {"mouse 10 20 1", "mouse 10 20 0"}},
      {"a press after the motion's moment",
       {{'m', 5, 10, 20, 0}, {'b', 6, 10, 20, 1}},
       {"mouse 10 20 0", "mouse 10 20 1"}},
  };
  for (const Case &c : cases) {
    const std::string path = test::temp_dir() + "/input.txt";
    kit::InputRecord record;
    std::string error;
    ASSERT_TRUE(record.start(path, "", &error)) << error;
    for (const Event &e : c.events) {
      if (e.kind == 'm') record.mouse(e.t, e.x, e.y, e.buttons);
      else record.buttons(e.t, e.x, e.y, e.buttons);
    }
    record.finish(10, "the test ended");
    std::istringstream in(test::read_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" mouse ");
      if (at != std::string::npos) lines.push_back(line.substr(at + 1));
    }
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

}  // namespace
