// The paint example, headless, end to end: each tool drawn by clicks and by
// keys, what a first click leaves until the second, the canvas's limits, the
// help panel and what it covers, the clear key, and how it ends.
//
// Most runs take an EGA (KIT_ADAPTER=ega), which has the 320 by 200 mode and
// no 640 by 480 one, so that the pixels probed are where the small screen's
// layout puts them: the canvas rows 9 to 179, the bar from row 180 with a
// tool every 20 pixels from x 0 and a colour every 12 from x 128.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "image.h"
#include "run.h"

namespace {

const std::string kPaint = PAINT_DIR "/paint";

constexpr uint8_t kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kYellow = 14, kWhite = 15;
constexpr int kCanvasTop = 9, kCanvasBottom = 179, kBarY = 180;

// A script's lines for a click of a button at (x, y) at tick t, let go a tick later.
std::string click(int t, int x, int y, int buttons = 1) {
  const std::string at = " mouse " + std::to_string(x) + " " + std::to_string(y);
  return std::to_string(t) + at + " " + std::to_string(buttons) + "\n" + std::to_string(t + 1) +
         at + "\n";
}

// The middle of colour c's swatch on the bar.
int swatch_x(int c) { return 128 + 12 * c + 6; }

struct Painted {
  test::Run run;
  std::string dir;
  test::Image shot(const std::string &name) const {
    return test::read_png(dir + "/" + name + ".png");
  }
};

// Runs paint on a script in which `@` stands for the run's folder (for its
// shots), on an EGA unless the settings say otherwise.
Painted run_paint(const std::string &script,
                  std::vector<std::string> settings = {"KIT_ADAPTER=ega"}) {
  Painted p;
  p.dir = test::temp_dir();
  std::string text;
  for (char c : script) text += c == '@' ? p.dir + "/" : std::string(1, c);
  test::write_file(p.dir + "/input", text);
  settings.push_back("KIT_VIDEO=headless");
  settings.push_back("KIT_INPUT=" + p.dir + "/input");
  settings.push_back("KIT_TRACE=" + p.dir + "/trace");
  p.run = test::run_program(kPaint, settings);
  return p;
}

// The kit calls of a run's trace, without their ticks and the back-end's events.
std::vector<std::string> calls(const Painted &p) {
  std::vector<std::string> out;
  std::istringstream trace(test::read_file(p.dir + "/trace"));
  for (std::string line; std::getline(trace, line);) {
    const std::string call = line.substr(line.find(' ') + 1);
    if (call.rfind("#", 0) != 0) out.push_back(call);
  }
  return out;
}

struct Probe {
  int x, y;
  uint8_t colour;
  const char *what;
};

void expect_pixels(const test::Image &shot, const std::vector<Probe> &probes,
                   const std::string &when, int width = 320) {
  ASSERT_EQ(shot.width, width) << when;
  for (const Probe &p : probes)
    EXPECT_EQ(shot.at(p.x, p.y), p.colour)
        << when << ": " << p.what << " at " << p.x << ", " << p.y;
}

TEST(PaintProgram, EachToolDrawsWhereItsClicksSay) {
  const Painted p = run_paint(
      // A line by its key and two clicks; the first end shows until the second.
      "2 key l\n" + click(3, 20, 20) + "5.5 shot @first-end.png\n" + click(6, 100, 60) +
      // A rectangle, blue picked on the bar.
      click(8, swatch_x(kBlue), 190) + "10 key r\n" + click(11, 40, 80) + click(13, 120, 150) +
      // A circle picked on the bar: its centre, then a point on its edge.
      click(15, 3 * 20 + 10, 190) + click(17, 220, 60) + click(19, 244, 80) +
      // A polygon's three corners, then the right button closes it.
      "21 key g\n" + click(22, 150, 100) + click(24, 200, 100) + click(26, 150, 140) +
      "27.5 shot @open.png\n" + click(28, 10, 10, 2) +
      // Fill, in yellow, inside the rectangle.
      "30 key f\n" + click(31, swatch_x(kYellow), 190) + click(33, 80, 115) +
      // Points, in red: a drag.
      "35 key p\n" + click(36, swatch_x(kRed), 190) +
      "38 mouse 20 170 1\n39 mouse 60 170 1\n"
      "40 mouse 60 170\n"
      "41.5 shot @all.png\n42 key Esc\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  EXPECT_EQ(p.run.out, "");

  expect_pixels(p.shot("first-end"),
                {{20, 20, kBlack, "the line's first end, marked"}, {60, 40, kWhite, "no line yet"}},
                "after the line's first click");
  expect_pixels(p.shot("open"),
                {{175, 100, kBlue, "the polygon's first edge"},
                 {150, 120, kWhite, "its closing edge, not yet"}},
                "before the polygon closes");
  expect_pixels(p.shot("all"),
                {
                    {20, 20, kBlack, "the line's ends"},
                    {100, 60, kBlack, "the line's ends"},
                    {60, 40, kBlack, "the line's middle"},
                    {40, 80, kBlue, "the rectangle's corners"},
                    {120, 150, kBlue, "the rectangle's corners"},
                    {80, 150, kBlue, "the rectangle's bottom edge"},
                    {41, 81, kYellow, "the filled inside"},
                    {119, 149, kYellow, "the filled inside"},
                    {39, 115, kWhite, "outside the rectangle"},
                    {121, 115, kWhite, "outside the rectangle"},
                    // The edge clicked 24 across and 20 down from the centre: 20
                    // rows are 24 pixels across in the 320 by 200 mode, so the
                    // radius is 34 across, 28 down.
                    {254, 60, kBlue, "the circle's right"},
                    {255, 60, kWhite, "right of the circle"},
                    {186, 60, kBlue, "the circle's left"},
                    {220, 32, kBlue, "the circle's top"},
                    {220, 31, kWhite, "above the circle"},
                    {220, 88, kBlue, "the circle's bottom"},
                    {220, 60, kWhite, "the circle's centre, its mark gone"},
                    {150, 120, kBlue, "the polygon's closing edge"},
                    {10, 10, kWhite, "where the right button was clicked"},
                    {20, 170, kRed, "the drag's start"},
                    {40, 170, kRed, "the drag, joined"},
                    {60, 170, kRed, "the drag's end"},
                    // The bar: the points tool in use, red picked.
                    {2, kBarY + 3, kWhite, "the points tool's button, in use"},
                    {102, kBarY + 3, kLightGrey, "the fill tool's button, not in use"},
                    {128 + 12 * kRed, kBarY + 5, kWhite, "the red swatch's frame, picked"},
                    {128 + 12 * kYellow, kBarY + 5, kLightGrey, "the yellow swatch, no longer"},
                },
                "at the end");
}

// A script's lines for a tap: a press and its release at the same tick,
// which the program never sees held.
std::string tap(const std::string &t, int x, int y, int buttons = 1) {
  const std::string at = t + " mouse " + std::to_string(x) + " " + std::to_string(y);
  return at + " " + std::to_string(buttons) + "\n" + at + " 0\n";
}

// Taps, each within one tick, are clicks as well: points where they fall, a
// polygon's corners and the right button's close; a tap on the help panel
// is not one on the canvas below it.
TEST(PaintProgram, ATapWithinOneTickIsAClick) {
  // A pass takes what came since the last, up to a whole tick: one tap a pass.
  const Painted p = run_paint(tap("3", 30, 30) + tap("4.5", 60, 40) + "6 key g\n" +
                              tap("7", 100, 100) + tap("8.25", 150, 100) + tap("10", 100, 150) +
                              tap("11", 250, 20, 2) + "12 key F1\n" + tap("13", 200, 60) +
                              "14 key a\n15.5 shot @taps.png\n16 key Esc\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  expect_pixels(p.shot("taps"),
                {{30, 30, kBlack, "the first tap's point"},
                 {60, 40, kBlack, "the second tap's point"},
                 {45, 35, kWhite, "no drag between them"},
                 {125, 100, kBlack, "the polygon's first edge"},
                 {100, 125, kBlack, "its closing edge, by the right tap"},
                 {200, 60, kWhite, "the tap on the help panel"}},
                "after the taps");
}

// A first click is taken back by the right button (or Enter) and by a
// change of tool: its pixel gets back the colour it had.
TEST(PaintProgram, AFirstClickIsTakenBack) {
  struct Case {
    const char *how;
    std::string input;  // at tick 12
  };
  const std::vector<Case> cases = {
      {"the right button", click(12, 200, 150, 2)},
      {"Enter", "12 key Enter\n"},
      {"another tool by its key", "12 key r\n"},
      {"another tool on the bar", click(12, 5 * 20 + 10, 190)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.how);
    // A blue line, then a black first end on it.
    const Painted p = run_paint(
        click(2, swatch_x(kBlue), 190) + "3 key l\n" + click(4, 30, 30) + click(6, 60, 30) +
        "7.5 shot @before.png\n" + click(8, swatch_x(kBlack), 190) + click(10, 50, 30) +
        "11.5 shot @marked.png\n" + c.input + "14.5 shot @after.png\n" + "15 key Esc\n");
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_EQ(p.shot("marked").at(50, 30), kBlack);
    const test::Image before = p.shot("before"), after = p.shot("after");
    EXPECT_EQ(after.at(50, 30), kBlue);
    EXPECT_TRUE(test::same_image(test::crop(after, 0, 319, kCanvasTop, kCanvasBottom),
                                 test::crop(before, 0, 319, kCanvasTop, kCanvasBottom),
                                 "taken-back"));
  }
}

// The tools draw on the canvas alone: a circle and a drag that run over the
// status strip and the bar leave both as they were.
TEST(PaintProgram, DrawingStaysOnTheCanvas) {
  const Painted p = run_paint(
      "2 key o\n3.5 shot @circle-tool.png\n" + click(4, 220, 170) + click(6, 300, 20) +  // radius
                                                                                         // 197
                                                                                         // across,
                                                                                         // 164 down
      "7.5 shot @circle.png\n8 key p\n9.5 shot @points-tool.png\n"
      "10 mouse 20 100 1\n11 mouse 20 195 1\n12 mouse 20 2 1\n13 mouse 20 2\n"
      "14.5 shot @drag.png\n15 key Esc\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  const test::Image drag = p.shot("drag");
  EXPECT_EQ(drag.at(20, kCanvasBottom), kBlack);  // the drag, down to the canvas's edge
  EXPECT_EQ(drag.at(20, kCanvasTop), kBlack);     // and up to its top
  for (const auto &[before, after] :
       {std::pair{"circle-tool", "circle"}, {"points-tool", "drag"}}) {
    SCOPED_TRACE(after);
    const test::Image was = p.shot(before), is = p.shot(after);
    EXPECT_TRUE(test::same_image(test::crop(is, 0, 319, 0, kCanvasTop - 1),
                                 test::crop(was, 0, 319, 0, kCanvasTop - 1),
                                 std::string(after) + "-strip"));
    EXPECT_TRUE(test::same_image(test::crop(is, 0, 319, kBarY, 199),
                                 test::crop(was, 0, 319, kBarY, 199), std::string(after) + "-bar"));
  }
}

// F1 shows the keys over the canvas; the key that closes the panel puts
// back what it covered. C clears the canvas and leaves the rest.
TEST(PaintProgram, TheHelpPanelAndTheClearKey) {
  const Painted p = run_paint("2 key l\n" + click(3, 10, 20) + click(5, 310, 170) +
                              "6.5 shot @drawn.png\n7 key F1\n8.5 shot @help.png\n9 key a\n"
                              "10.5 shot @closed.png\n11 key C\n12.5 shot @cleared.png\n"
                              "13 key Esc\n");
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  const test::Image drawn = p.shot("drawn"), help = p.shot("help");
  // The panel: 200 by 130, in the middle of the canvas, framed in black.
  expect_pixels(help,
                {{60, 29, kBlack, "the panel's corner"},
                 {259, 158, kBlack, "its far corner"},
                 {61, 30, kWhite, "its paper"},
                 {59, 28, kWhite, "outside it"}},
                "with the panel up");
  // The line runs under the panel; the key that closed it did nothing more.
  EXPECT_EQ(drawn.at(160, 95), kBlack);
  EXPECT_TRUE(test::same_image(p.shot("closed"), drawn, "help-closed"));

  test::Image cleared = drawn;
  cleared.fill(0, 319, kCanvasTop, kCanvasBottom, kWhite);
  EXPECT_TRUE(test::same_image(p.shot("cleared"), cleared, "cleared"));
}

TEST(PaintProgram, EndsWithEscOrSaysWhatItLacks) {
  struct Case {
    const char *what;
    std::vector<std::string> settings;
    int status;
    std::string out;
    std::vector<std::string> last_calls;
  };
  const std::vector<Case> cases = {
      {"esc",
       {"KIT_ADAPTER=ega"},
       0,
       "",
       {"fg_intkey() = 27, 0", "fg_mousefin()", "fg_setmode(3)", "fg_reset()"}},
      {"no graphics mode",
       {"KIT_ADAPTER=cga"},
       1,
       "This program requires EGA or VGA graphics.\n",
       {"fg_testmode(18, 1) = 0", "fg_testmode(13, 1) = 0"}},
      {"no mouse",
       {"KIT_ADAPTER=ega", "KIT_MOUSE=none"},
       1,
       "This program requires a mouse.\n",
       {"fg_setmode(13)", "fg_mouseini() = -1", "fg_setmode(3)", "fg_reset()"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Painted p = run_paint("1 key Esc\n", c.settings);
    EXPECT_EQ(p.run.status, c.status) << p.run.err;
    EXPECT_EQ(p.run.out, c.out);
    const std::vector<std::string> trace = calls(p);
    ASSERT_GE(trace.size(), c.last_calls.size());
    EXPECT_EQ(std::vector<std::string>(trace.end() - long(c.last_calls.size()), trace.end()),
              c.last_calls);
  }
}

// The mode: 640 by 480 when the adapter has it, 320 by 200 otherwise; the
// screen is laid out from its size either way, the bar along its bottom.
TEST(PaintProgram, TakesTheLargerModeWhereThereIsOne) {
  const Painted p = run_paint("1.5 shot @screen.png\n2 key Esc\n", {});
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  const std::vector<std::string> trace = calls(p);
  ASSERT_GE(trace.size(), 3u);
  // The larger mode is asked for first.
  const bool large = trace[0] == "fg_testmode(18, 1) = 1";
  if (!large) {
    EXPECT_EQ(trace[0], "fg_testmode(18, 1) = 0");
  }
  EXPECT_EQ(trace[large ? 2 : 3], large ? "fg_setmode(18)" : "fg_setmode(13)");
  const test::Image screen = p.shot("screen");
  const int w = large ? 640 : 320, h = large ? 480 : 200, bar = h - (large ? 40 : 20);
  ASSERT_EQ(screen.width, w);
  ASSERT_EQ(screen.height, h);
  expect_pixels(screen,
                {{w / 2, h / 2, kWhite, "the canvas"},
                 {w / 2, bar, kBlack, "the bar's top line"},
                 {w - 1, h - 1, kLightGrey, "the bar's corner"},
                 {0, 0, kBlue, "the status strip"}},
                "the screen at the start", w);
}

}  // namespace
