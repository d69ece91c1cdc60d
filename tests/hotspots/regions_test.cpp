// The hot-spot regions and the tracking loop, run on the headless kit with
// scripted mouse paths: what the status strip shows, read from its pixels,
// and what each pass of the loop drew, read from the kit's trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tables.h"
#include "fg.h"
#include "hotspots.h"
#include "image.h"
#include "run.h"
#include "testing.h"

namespace {

struct Point {
  int x, y;
};

// One kit call of the trace, split into its name, arguments and results.
struct Call {
  std::string name, args, results;
};

// The calls from one fg_mousepos up to the next: one pass of the loop.
struct Pass {
  Point pointer{};
  std::vector<Call> calls;
};

struct Tracked {
  std::vector<Call> before;  // the calls before the first pass
  std::vector<Pass> passes;
  test::Image strip;  // rows 0 to 15 at the end
  test::Image screen;
};

std::vector<Call> read_calls(const std::string &path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    const std::string rest = line.substr(space + 1);
    if (rest.rfind("fg_", 0) != 0) continue;  // a back-end event
    const size_t open = rest.find('('), close = rest.rfind(')');
    Call c{rest.substr(0, open), rest.substr(open + 1, close - open - 1), ""};
    if (rest.compare(close, 4, ") = ") == 0) c.results = rest.substr(close + 4);
    calls.push_back(c);
  }
  return calls;
}

std::string temp_path(const char *leaf) { return test::temp_dir() + "/" + leaf; }

// Sets up as the entry routine does (mode 19, the mouse initialised and its
// pointer hidden) and runs track_regions on a script; the kit's trace is
// cut into passes.
Tracked run_script(const std::string &script) {
  const std::string trace = temp_path("trace");
  kit::testing::start_headless({.script = script, .trace = trace});
  fg_setmode(19);
  EXPECT_GT(fg_mouseini(), 0);
  EXPECT_EQ(track_regions(), 0);
  Tracked run;
  run.screen = test::capture_page(0);
  run.strip = test::crop(run.screen, 0, 319, 0, 15);
  EXPECT_TRUE(kit::testing::pointer_shown()) << "the pointer is left visible";
  kit::testing::start_headless();  // closes the trace

  for (const Call &c : read_calls(trace)) {
    if (c.name == "fg_mousepos") {
      Pass p;
      std::sscanf(c.results.c_str(), "%d, %d", &p.pointer.x, &p.pointer.y);
      run.passes.push_back(p);
    }
    (run.passes.empty() ? run.before : run.passes.back().calls).push_back(c);
  }
  return run;
}

// Point 0 is where the pointer is for the first pass, point i (i > 0) is
// reached in the wait of pass i - 1, and Esc arrives in the wait of the pass
// that sees the last point: passes come every 3 ticks from tick 0.
Tracked run_path(const std::vector<Point> &path) {
  std::string script;
  for (size_t i = 0; i < path.size(); ++i)
    script += std::to_string(i == 0 ? 0 : 3 * i - 1) + " mouse " + std::to_string(path[i].x) + " " +
              std::to_string(path[i].y) + "\n";
  script += std::to_string(3 * path.size() - 2) + " key Esc\n";
  return run_script(script);
}

// What a pass drew on the strip: the sentence it wrote, "blank" when it only
// painted the strip black, or "nothing".
std::string drawn(const Pass &pass) {
  std::string what = "nothing";
  for (const Call &c : pass.calls) {
    if (c.name == "fg_text") {
      const size_t open = c.args.find('"'), close = c.args.rfind('"');
      return c.args.substr(open + 1, close - open - 1);
    }
    if (c.name == "fg_rect") what = "blank";
  }
  return what;
}

// The strip as it should look: black, with the sentence in white in the
// 8 by 8 font from x 40, one 8-pixel cell a character.
test::Image strip_with(const std::string &sentence) {
  test::Image strip(320, 16, 0);
  for (size_t k = 0; k < sentence.size(); ++k) {
    const uint8_t *glyph = kit::kFont8x8[static_cast<unsigned char>(sentence[k])];
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (glyph[row] & (0x80 >> bit)) strip.set(40 + 8 * int(k) + bit, row, 15);
  }
  return strip;
}

const Point kInRed{50, 100}, kInBlue{150, 100}, kInGreen{250, 50}, kInYellow{250, 150};
const Point kOnStrip{160, 8}, kRightColumn{310, 100};

// ------------------------------------------------------------------ edges

// Every edge of the regions, from both sides: the sentence the strip shows
// once the pointer has come there. A point in a region is reached from
// outside every region, a point outside from inside RED, so that either way
// the strip has to change for the case to pass.
TEST(HotspotsStrip, SaysWhichRegionHoldsEachEdgePoint) {
  struct Case {
    Point at;
    const char *sentence;  // "" for the blank strip
  };
  const Case cases[] = {
      // clang-format off
      {{99, 120}, "I'm looking at RED"},     {{100, 120}, "I'm looking at BLUE"},
      {{199, 120}, "I'm looking at BLUE"},   {{200, 120}, "I'm touching YELLOW"},
      {{299, 50}, "I'm touching GREEN"},     {{300, 50}, ""},
      {{299, 150}, "I'm touching YELLOW"},   {{300, 150}, ""},
      {{250, 99}, "I'm touching GREEN"},     {{250, 100}, "I'm touching YELLOW"},
      {{50, 15}, ""},                        {{50, 16}, "I'm looking at RED"},
      {{150, 15}, ""},                       {{150, 16}, "I'm looking at BLUE"},
      {{299, 15}, ""},                       {{299, 16}, "I'm touching GREEN"},
      {{0, 16}, "I'm looking at RED"},       {{0, 199}, "I'm looking at RED"},
      {{299, 199}, "I'm touching YELLOW"},   {{319, 199}, ""},
      {{319, 16}, ""},                       {{0, 0}, ""},
      // clang-format on
  };
  for (const Case &c : cases) {
    const Point from = *c.sentence ? kOnStrip : kInRed;
    const Tracked run = run_path({from, c.at});
    const std::string name = "edge-" + std::to_string(c.at.x) + "-" + std::to_string(c.at.y);
    EXPECT_TRUE(test::same_image(run.strip, strip_with(c.sentence), name))
        << "pointer at (" << c.at.x << ", " << c.at.y << ")";
  }
}

// The regions in their colours; the column right of them stays black.
TEST(HotspotsStrip, PaintsTheFourRegionsBelowTheStrip) {
  const Tracked run = run_path({kRightColumn});
  test::Image expected(320, 200, 0);
  expected.fill(0, 99, 16, 199, 4);
  expected.fill(100, 199, 16, 199, 1);
  expected.fill(200, 299, 16, 99, 2);
  expected.fill(200, 299, 100, 199, 14);
  EXPECT_TRUE(test::same_image(run.screen, expected, "regions"));
  // Painted while the pointer is still hidden, before the first pass.
  ASSERT_FALSE(run.before.empty());
  EXPECT_EQ(run.before.back().name + "(" + run.before.back().args + ")", "fg_mousevis(1)");
}

// -------------------------------------------------------------- the state

// last_region from pass to pass: where the pointer was before (the passes
// that lead in), where it is now, and what the pass draws. The strip must
// end up showing what was drawn last.
TEST(HotspotsLoop, DrawsOnlyWhenTheRegionUnderThePointerChanges) {
  struct Case {
    const char *from;
    std::vector<Point> lead_in;
    Point to;
    const char *draws;
    const char *strip;  // the sentence left on the strip, "" for none
  };
  const Case cases[] = {
      {"first pass", {}, kInRed, "I'm looking at RED", "I'm looking at RED"},
      {"first pass", {}, kOnStrip, "blank", ""},
      {"RED", {kInRed}, {99, 199}, "nothing", "I'm looking at RED"},
      {"RED", {kInRed}, {100, 199}, "I'm looking at BLUE", "I'm looking at BLUE"},
      {"BLUE", {kInBlue}, {99, 16}, "I'm looking at RED", "I'm looking at RED"},
      {"BLUE", {kInBlue}, {200, 16}, "I'm touching GREEN", "I'm touching GREEN"},
      {"GREEN", {kInGreen}, {250, 100}, "I'm touching YELLOW", "I'm touching YELLOW"},
      {"YELLOW", {kInYellow}, {250, 99}, "I'm touching GREEN", "I'm touching GREEN"},
      {"YELLOW", {kInYellow}, {199, 150}, "I'm looking at BLUE", "I'm looking at BLUE"},
      {"RED", {kInRed}, {50, 15}, "blank", ""},
      {"BLUE", {kInBlue}, {150, 0}, "blank", ""},
      {"GREEN", {kInGreen}, {300, 50}, "blank", ""},
      {"YELLOW", {kInYellow}, {319, 199}, "blank", ""},
      {"blanked after RED", {kInRed, kOnStrip}, kRightColumn, "nothing", ""},
      {"blanked after RED", {kInRed, kOnStrip}, kInRed, "I'm looking at RED", "I'm looking at RED"},
      {"blanked on the first pass",
       {kRightColumn},
       kInGreen,
       "I'm touching GREEN",
       "I'm touching GREEN"},
  };
  for (const Case &c : cases) {
    std::vector<Point> path = c.lead_in;
    path.push_back(c.to);
    const Tracked run = run_path(path);
    const std::string label = std::string("from ") + c.from + " to (" + std::to_string(c.to.x) +
                              ", " + std::to_string(c.to.y) + ")";
    ASSERT_EQ(run.passes.size(), path.size()) << label;
    EXPECT_EQ(drawn(run.passes.back()), c.draws) << label;
    EXPECT_TRUE(test::same_image(run.strip, strip_with(c.strip), "state")) << label;
  }
}

// A pointer held still, or moved about inside one region, is announced once.
TEST(HotspotsLoop, PointerAtRestIsAnnouncedOnce) {
  const Tracked run = run_script(
      "0 mouse 150 100\n"
      "10 mouse 120 30\n"
      "20 mouse 199 199\n"
      "60 key Esc\n");
  ASSERT_EQ(run.passes.size(), 20u);
  EXPECT_EQ(drawn(run.passes[0]), "I'm looking at BLUE");
  for (size_t i = 1; i < run.passes.size(); ++i) EXPECT_EQ(drawn(run.passes[i]), "nothing") << i;
}

// A walk through every region and both parts of the screen outside them,
// each point held for a few passes: every drawing on the strip is made with
// the pointer hidden, and a pass draws exactly when the region under the
// pointer (or being in none) differs from the pass before.
TEST(HotspotsLoop, HidesThePointerForEveryDrawingAndDrawsOnlyOnAChange) {
  const std::vector<Point> stops = {kInBlue,  kInRed,    kOnStrip, kRightColumn,
                                    kInGreen, kInYellow, kInBlue,  {160, 40},
                                    kInRed,   {5, 15},   kInRed,   kRightColumn};
  std::vector<Point> path;
  for (const Point &p : stops)
    for (int hold = 0; hold < 3; ++hold) path.push_back(p);
  const Tracked run = run_path(path);
  ASSERT_EQ(run.passes.size(), path.size());

  auto region_at = [](Point p) {
    if (p.y < 16 || p.x > 299) return -1;
    if (p.x < 100) return 0;
    if (p.x < 200) return 1;
    return p.y < 100 ? 2 : 3;
  };
  bool shown = true;  // track_regions showed it before the first pass
  for (size_t i = 0; i < run.passes.size(); ++i) {
    const Pass &pass = run.passes[i];
    const bool change = i == 0 || region_at(pass.pointer) != region_at(run.passes[i - 1].pointer);
    EXPECT_EQ(drawn(pass) != "nothing", change) << "pass " << i;
    for (const Call &c : pass.calls) {
      if (c.name == "fg_mousevis") shown = c.args != "0";
      if (c.name == "fg_rect" || c.name == "fg_text") {
        EXPECT_FALSE(shown) << "pass " << i << ": " << c.name << "(" << c.args
                            << ") with the pointer shown";
      }
    }
    EXPECT_TRUE(shown) << "pass " << i << " ends with the pointer hidden";
  }
}

// -------------------------------------------------------------- the keys

// Keys typed ahead of Esc: each is taken in a pass of its own and dropped,
// so the loop ends one pass later for each, and nothing more is drawn. The
// mouse buttons change nothing either.
TEST(HotspotsLoop, OnlyEscEndsTheLoopAndEachKeyAheadOfItCostsAPass) {
  struct Case {
    const char *typed;  // script lines at tick 1, ahead of Esc
    size_t passes;
  };
  const Case cases[] = {
      {"", 1},
      {"1 key a\n", 2},
      {"1 key Enter\n1 key F1\n1 raw 0 27\n", 4},
      {"1 mouse 50 100 1\n1 key Space\n1 mouse 60 110 3\n1 key Up\n", 3},
  };
  for (const Case &c : cases) {
    const Tracked run = run_script(std::string("0 mouse 50 100\n") + c.typed + "1 key Esc\n");
    EXPECT_EQ(run.passes.size(), c.passes) << c.typed;
    for (size_t i = 1; i < run.passes.size(); ++i)
      EXPECT_EQ(drawn(run.passes[i]), "nothing") << c.typed << "pass " << i;
    EXPECT_TRUE(test::same_image(run.strip, strip_with("I'm looking at RED"), "keys")) << c.typed;
  }
}

// ------------------------------------------------------ the enter routines

// They learn the name from region_name alone, paint the whole strip black
// under the sentence and touch nothing below it; clear_status leaves it black.
TEST(HotspotsStrip, EnterRoutinesRewriteTheWholeStripFromRegionName) {
  kit::testing::start_headless();
  fg_setmode(19);
  fg_mouseini();
  fg_setcolor(9);
  fg_rect(0, 319, 0, 199);
  fg_mousevis(1);
  test::Image below(320, 184, 9);

  std::strcpy(region_name, "MAUVE QUARTER");
  EXPECT_EQ(say_touching(), 0);
  test::Image screen = test::capture_page(0);
  EXPECT_TRUE(test::same_image(test::crop(screen, 0, 319, 0, 15),
                               strip_with("I'm touching MAUVE QUARTER"), "touching"));
  EXPECT_TRUE(test::same_image(test::crop(screen, 0, 319, 16, 199), below, "below"));
  EXPECT_EQ(fg_getcolor(), 15);
  EXPECT_TRUE(kit::testing::pointer_shown());

  std::strcpy(region_name, "ASH");
  EXPECT_EQ(say_looking(), 0);
  EXPECT_TRUE(test::same_image(test::crop(test::capture_page(0), 0, 319, 0, 15),
                               strip_with("I'm looking at ASH"), "looking"));

  EXPECT_EQ(clear_status(), 0);
  screen = test::capture_page(0);
  EXPECT_TRUE(test::same_image(test::crop(screen, 0, 319, 0, 15), strip_with(""), "cleared"));
  EXPECT_TRUE(test::same_image(test::crop(screen, 0, 319, 16, 199), below, "below"));
  EXPECT_EQ(fg_getcolor(), 0);
  EXPECT_TRUE(kit::testing::pointer_shown());
}

// region_name keeps the name last entered after the pointer has left.
TEST(HotspotsLoop, RegionNameKeepsTheLastNameEntered) {
  run_path({kInYellow, kInGreen, kRightColumn});
  EXPECT_STREQ(region_name, "GREEN");
}

}  // namespace
