// The DOS build of the programs (TICKER.COM, HOTSPOTS.COM, FORM.COM) and
// of the paint and tune examples (PAINT.COM, TUNE.COM) in DOSBox, run by a
// batch file: how each ends and what it prints, on a VGA, an
// EGA and a CGA, and the frames of its test build against the headless
// back-end's frames of the same moments, pixel for pixel.
//
// DOSBox runs without a display through SDL's dummy drivers, always under
// `timeout`. Its processor runs a fixed number of cycles a millisecond of
// emulated time, so the clock ticks come at the same points of a program's
// run every time. Keystrokes come from KEYS.COM, which puts them into the
// BIOS keyboard buffer at once or at a clock tick from its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;

const std::string kPrograms = PROGRAM_DIR;  // the headless executables
const std::string kPaint = PAINT_DIR "/paint";
const std::string kTests = TEST_BIN_DIR;  // kitcheck, with the tests
const std::string kSlides = PAINT_DIR "/slides";

// The slide viewer's sample slides, as the DOS build has them beside
// SLIDES.COM, into a folder.
void copy_slides(const std::string &to) {
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "/SLIDE" + std::to_string(n) + ".PCX";
    fs::copy_file(std::string(DOS_DIR) + name, to + name, fs::copy_options::overwrite_existing);
  }
}
const std::string kDos = DOS_DIR;  // the .COM files, test builds in test/

bool have_dosbox() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

// A batch file's lines that write the exit status of the command before
// them to NAME.ST: each IF ERRORLEVEL n holds for a status of n or more, so
// the last line the file gets holds the status. (DOSBox opens the file of a
// redirection before it tests the condition, so the lines append.)
std::string status_ladder(const std::string &name) {
  std::string lines;
  for (int n = 0; n <= 4; ++n)
    lines += "IF ERRORLEVEL " + std::to_string(n) + " ECHO s" + std::to_string(n) + ">>" + name +
             ".ST\r\n";
  return lines;
}

// Runs the batch file in DOSBox on this machine with `dir` as drive C, the
// programs and helpers copied in. False when DOSBox did not end by itself.
bool run_dosbox(const std::string &dir, const std::string &machine, const std::string &batch) {
  for (const char *name :
       {"TICKER.COM", "HOTSPOTS.COM", "FORM.COM", "PAINT.COM", "TUNE.COM", "SLIDES.COM"})
    fs::copy_file(kDos + "/" + name, dir + "/" + name);
  fs::create_directory(dir + "/T");
  for (const char *name :
       {"TICKER.COM", "HOTSPOTS.COM", "FORM.COM", "PAINT.COM", "SLIDES.COM", "KEYS.COM",
        "NOMOUSE.COM", "NOMPLEX.COM", "KITCHECK.COM", "IMGCHECK.COM"})
    fs::copy_file(kDos + "/test/" + name, dir + "/T/" + name);
  test::write_file(dir + "/ALL.BAT", "@ECHO OFF\r\n" + batch);
  test::write_file(dir + "/dosbox.conf", "[dosbox]\nmachine=" + machine +
                                             "\nmemsize=4\n[cpu]\ncore=normal\ncycles=fixed 10000\n"
                                             "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n");
  // HOME keeps DOSBox's own settings file out of the user's home.
  const std::string command = "cd " + dir + " && HOME=" + dir +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 100 dosbox "
                              "-conf dosbox.conf -c 'MOUNT C " +
                              dir + "' -c C: -c 'CALL ALL.BAT' -c exit >dosbox.log 2>&1";
  return std::system(command.c_str()) == 0;
}

// The status NAME.ST holds, -1 without one.
int status_of(const std::string &dir, const std::string &name) {
  const std::string text = test::read_file(dir + "/" + name + ".ST");
  const size_t last = text.rfind('s');
  return last != std::string::npos && last + 1 < text.size() ? text[last + 1] - '0' : -1;
}

// A test build's frame: the mode's palette indexes, then the colour each
// shows (6 bits a component, widened here as the kit widens them); which
// mode, its size tells.
test::Image read_raw(const std::string &path) {
  const std::string bytes = test::read_file(path);
  const struct {
    int width, height, colours;
  } modes[] = {{320, 200, 16}, {320, 200, 256}, {640, 350, 16}, {640, 480, 16}};
  for (const auto &m : modes) {
    const size_t pixels = size_t(m.width) * m.height;
    if (bytes.size() != pixels + m.colours * 3) continue;
    test::Image image(m.width, m.height);
    std::copy(bytes.begin(), bytes.begin() + pixels, image.pixels.begin());
    for (size_t i = pixels; i < bytes.size(); ++i) {
      const uint8_t v = uint8_t(bytes[i]);
      image.palette.push_back(uint8_t(v << 2 | v >> 4));
    }
    return image;
  }
  return test::Image();
}

const std::string kModeMissing = "Required video mode not available on this system.\r\n";
const std::string kNoVga = "This program requires VGA or MCGA graphics.\r\n";
const std::string kNoMouse = "This program requires a mouse.\r\n";
const std::string kNoEgaOrVga = "This program requires EGA or VGA graphics.\r\n";

struct Case {
  std::string name;     // its files: NAME.OUT, NAME.ST
  std::string before;   // batch lines before the program
  std::string program;  // TICKER.COM, ...
  int status;
  std::string out;  // what it prints, DOS line ends and all
};

// Every case runs in one DOSBox session, in order.
void expect_cases(const std::string &machine, const std::vector<Case> &cases) {
  if (!have_dosbox()) GTEST_SKIP() << "dosbox is not installed";
  const std::string dir = test::temp_dir();
  std::string batch;
  for (const Case &c : cases)
    batch += c.before + c.program + " >" + c.name + ".OUT\r\n" + status_ladder(c.name);
  ASSERT_TRUE(run_dosbox(dir, machine, batch)) << "DOSBox did not end; see " << dir;
  for (const Case &c : cases) {
    EXPECT_EQ(status_of(dir, c.name), c.status) << c.name << " on " << machine;
    EXPECT_EQ(test::read_file(dir + "/" + c.name + ".OUT"), c.out) << c.name << " on " << machine;
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}

// Keystrokes for KEYS.COM: tick:code, scan code high, character low.
const std::string kEscNow = "T\\KEYS 0:011B\r\n";
const std::string kEnterLater = "T\\KEYS 110:1C0D\r\n";  // well after the ticker's scroll
const std::string kNameThenEsc = "T\\KEYS 0:1E61 0:1C0D 0:011B\r\n";  // a, Enter, Esc

TEST(DosPrograms, EndAndPrintOnVga) {
  expect_cases("svga_s3", {
                              {"TICKER", kEnterLater, "TICKER.COM", 0, ""},
                              {"HOTSPOTS", kEscNow, "HOTSPOTS.COM", 0, ""},
                              {"FORM", kNameThenEsc, "FORM.COM", 0, ""},
                              {"PAINT", kEscNow, "PAINT.COM", 0, ""},
                              {"TUNE", "", "TUNE.COM", 0, ""},
                              // Last: the mouse driver stays unhooked, and then the
                              // multiplex interrupt too, which the waits ask
                              // whether a multitasking host wants the processor.
                              {"NOMOUSE", "T\\NOMOUSE\r\n", "HOTSPOTS.COM", 1, kNoMouse},
                              {"PNOMOUSE", "", "PAINT.COM", 1, kNoMouse},
                              {"NOMPLEX", "T\\NOMPLEX\r\n" + kEnterLater, "TICKER.COM", 0, ""},
                          });
}

// An EGA has mode 0Dh, with pages enough, and no mode 13h.
TEST(DosPrograms, EndAndPrintOnEga) {
  expect_cases("ega", {
                          {"HOTSPOTS", "", "HOTSPOTS.COM", 1, kNoVga},
                          {"TICKER", kEnterLater, "TICKER.COM", 0, ""},
                          {"FORM", kNameThenEsc, "FORM.COM", 0, ""},
                          {"PAINT", kEscNow, "PAINT.COM", 0, ""},
                      });
}

TEST(DosPrograms, EndAndPrintOnCga) {
  expect_cases("cga", {
                          {"TICKER", "", "TICKER.COM", 1, kModeMissing},
                          {"FORM", "", "FORM.COM", 1, kModeMissing},
                          {"HOTSPOTS", "", "HOTSPOTS.COM", 1, kNoVga},
                          {"PAINT", "", "PAINT.COM", 1, kNoEgaOrVga},
                          {"TUNE", "", "TUNE.COM", 0, ""},  // plays on in the text mode
                      });
}

// The headless run of a program on a script: its frames, and the number of
// the last frame presented before the first trace line starting with `call`
// returned (0 for the last frame of the run).
struct Headless {
  std::string frames;
  int count = 0;
  int frame_in_call = 0;
};

Headless run_headless(const std::string &program, const std::string &script,
                      const std::string &call = "", const std::vector<std::string> &settings = {}) {
  Headless h;
  const std::string dir = test::temp_dir();
  h.frames = dir + "/frames";
  fs::create_directory(h.frames);
  test::write_file(dir + "/input", script);
  // The slide viewer reads its sample slides where it runs.
  if (program == "slides") copy_slides(dir);
  const std::string path = program == "paint"      ? kPaint
                           : program == "slides"   ? kSlides
                           : program == "kitcheck" ? kTests + "/kitcheck"
                           : program == "imgcheck" ? kTests + "/imgcheck"
                                                   : kPrograms + "/pelkit-" + program;
  std::vector<std::string> all = {"KIT_VIDEO=headless", "KIT_INPUT=" + dir + "/input",
                                  "KIT_FRAMES=" + h.frames, "KIT_TRACE=" + dir + "/trace"};
  all.insert(all.end(), settings.begin(), settings.end());
  // In its own folder: kitcheck writes an image file where it runs.
  test::Run run = test::run_program(path, all, dir);
  EXPECT_EQ(run.status, 0) << program << ": " << run.err;
  for (const auto &e : fs::directory_iterator(h.frames))
    if (e.path().extension() == ".png") ++h.count;
  std::istringstream trace(test::read_file(dir + "/trace"));
  int last = 0;
  for (std::string line; std::getline(trace, line);) {
    const std::string what = line.substr(line.find(' ') + 1);
    if (what.rfind("# frame ", 0) == 0) last = std::stoi(what.substr(8));
    if (!call.empty() && what.rfind(call, 0) == 0 && h.frame_in_call == 0) h.frame_in_call = last;
  }
  return h;
}

std::string frame_png(const Headless &h, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05d.png", n);
  return h.frames + name;
}

std::string frame_raw(const std::string &dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/F%05d.RAW", n);
  return dir + name;
}

// The test builds write the frames their command line names; each equals
// the headless frame of the same number, which is the same moment: both
// count a frame each time the program begins to wait after changing the
// visual page (the headless one only when a pixel changed, so every wait up
// to the moments chosen follows a change). The moments do not hang on
// timing: every pause of the ticker shows a new frame; hotspots and the form
// take keys waiting in the buffer, one a pass, until the help panel waits
// for its own key.
TEST(DosPrograms, FramesEqualTheHeadlessOnes) {
  if (!have_dosbox()) GTEST_SKIP() << "dosbox is not installed";
  const Headless ticker = run_headless("ticker", "110 key Enter\n");
  const Headless hotspots = run_headless("hotspots", "0 key Esc\n");
  const Headless form = run_headless(
      "form", "0 key a\n0 key Enter\n0 key b\n0 key F1\n40 key Esc\n50 key Esc\n", "fg_waitkey");
  // An "a" waits and the right Shift and Ctrl are held as it starts.
  const Headless kitcheck = run_headless("kitcheck", "0 key a\n0 hold RShift\n0 hold Ctrl\n");
  const Headless imgcheck = run_headless("imgcheck", "");
  // The pointer into YELLOW, RED and GREEN, each held for passes enough.
  const Headless pointer =
      run_headless("hotspots", "11 mouse 250 150\n20 mouse 50 60\n29 mouse 200 50\n40 key Esc\n");
  ASSERT_GT(ticker.count, 200);
  ASSERT_GE(form.frame_in_call, 2);
  ASSERT_GE(kitcheck.count, 15);
  ASSERT_GE(imgcheck.count, 3);
  ASSERT_EQ(pointer.count, 4);
  struct Shot {
    const Headless *headless;
    const char *folder;
    int frame;
    const char *what;
  };
  std::vector<Shot> shots = {
      {&ticker, "TICK", 150, "ticker-moving"},
      {&ticker, "TICK", ticker.count, "ticker-final"},
      {&hotspots, "HOT", hotspots.count, "hotspots-regions"},
      {&form, "FORM", form.frame_in_call - 1, "form-typed"},
      {&form, "FORM", form.frame_in_call, "form-help"},
  };
  // And every frame of the kit's edge cases and of the pointer's path.
  std::vector<std::string> names;
  for (int n = 1; n <= kitcheck.count; ++n) names.push_back("kitcheck-" + std::to_string(n));
  for (int n = 1; n <= pointer.count; ++n) names.push_back("hotspots-pointer-" + std::to_string(n));
  for (int n = 1; n <= imgcheck.count; ++n) names.push_back("imgcheck-" + std::to_string(n));
  for (int n = 1; n <= kitcheck.count; ++n)
    shots.push_back({&kitcheck, "KIT", n, names[n - 1].c_str()});
  for (int n = 1; n <= pointer.count; ++n)
    shots.push_back({&pointer, "MOUSE", n, names[kitcheck.count + n - 1].c_str()});
  for (int n = 1; n <= imgcheck.count; ++n)
    shots.push_back({&imgcheck, "IMG", n, names[kitcheck.count + pointer.count + n - 1].c_str()});
  std::map<std::string, std::string> frames_of;  // folder -> its frame numbers
  for (const Shot &s : shots) frames_of[s.folder] += " " + std::to_string(s.frame);

  const std::string dir = test::temp_dir();
  const std::map<std::string, std::string> run = {
      {"TICK", kEnterLater + "CD TICK\r\n..\\T\\TICKER.COM"},
      {"HOT", kEscNow + "CD HOT\r\n..\\T\\HOTSPOTS.COM"},
      {"KIT", "T\\KEYS 0:1E61 !05\r\nCD KIT\r\n..\\T\\KITCHECK.COM"},
      {"IMG", "CD IMG\r\n..\\T\\IMGCHECK.COM"},
      // The driver's x is twice the kit's in mode 19.
      {"MOUSE",
       "T\\KEYS 11@500,150 20@100,60 29@400,50 40:011B\r\nCD MOUSE\r\n..\\T\\HOTSPOTS.COM"},
      {"FORM", "T\\KEYS 0:1E61 0:1C0D 0:3062 0:3B00 40:011B 50:011B\r\nCD FORM\r\n..\\T\\FORM.COM"},
  };
  std::string batch;
  for (const auto &[folder, frames] : frames_of) {
    fs::create_directory(dir + "/" + folder);
    batch += run.at(folder) + frames + "\r\n" + status_ladder(folder) + "CD \\\r\n";
  }
  ASSERT_TRUE(run_dosbox(dir, "svga_s3", batch)) << "DOSBox did not end; see " << dir;
  for (const auto &[folder, frames] : frames_of)
    EXPECT_EQ(status_of(dir + "/" + folder, folder), 0);
  for (const Shot &s : shots) {
    const test::Image dos = read_raw(frame_raw(dir + "/" + s.folder, s.frame));
    ASSERT_GT(dos.width, 0) << s.what << ": no frame " << s.frame << " in " << dir;
    const test::Image headless = test::read_png(frame_png(*s.headless, s.frame));
    EXPECT_TRUE(test::same_image(dos, headless, s.what));
    // The colours each index shows, palette changes and all.
    EXPECT_EQ(dos.palette, headless.palette) << s.what << ": the colours differ";
  }
  if (!HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}

// Paint on an EGA, which gives it its 320 by 200 screen, with every tool but
// points: every frame of the test build equals the headless one of the same
// number. Each click is a move of the pointer and Space at one tick, which the
// program takes in one pass, so that the pointer never moves without a
// picture changing: a wait after a move alone would be a frame here and none
// headless. The first comes once the program waits for input (KEYS.COM counts
// from its own start).
// (The mouse driver's x is twice the kit's in mode 13.)
TEST(DosPrograms, PaintFramesEqualTheHeadlessOnes) {
  if (!have_dosbox()) GTEST_SKIP() << "dosbox is not installed";
  struct Step {
    int tick;
    int x, y;         // a click there with Space, or
    const char *key;  // a keystroke: the script's name and KEYS.COM's code
    const char *code;
  };
  // Twelve ticks apart, each step is done before the next comes: an action
  // and the writing of its frame take DOSBox's emulated PC a few ticks.
  const std::vector<Step> steps = {
      // clang-format off
      {20, 0, 0, "l", "266C"},   {32, 40, 40},    {44, 100, 70},   // a line
      {56, 0, 0, "r", "1372"},   {68, 30, 90},    {80, 110, 160},  // a rectangle
      {92, 182, 190},                                              // red
      {104, 0, 0, "o", "186F"},  {116, 220, 60},  {128, 250, 75},  // a circle
      {140, 0, 0, "g", "2267"},  {152, 150, 100}, {164, 200, 110}, // a polygon
      {176, 170, 150},           {188, 0, 0, "Enter", "1C0D"},
      {200, 0, 0, "f", "2166"},  {212, 70, 120},                   // a fill
      // The help: saving what the panel covers takes DOSBox a few seconds,
      // and a key that comes meanwhile is dropped as typed ahead.
      {224, 0, 0, "F1", "3B00"}, {350, 0, 0, "Esc", "011B"},
      {362, 0, 0, "Esc", "011B"},                                  // the end
      // clang-format on
  };

  // A DOS command line holds 127 characters, so KEYS.COM runs several times,
  // each with some of the entries; each counts from its own start, all of
  // them started within a tick of each other.
  std::string script, keys, entries;
  for (const Step &s : steps) {
    const std::string t = std::to_string(s.tick);
    std::string entry;
    if (s.key) {
      script += t + " key " + s.key + "\n";
      entry = " " + t + ":" + s.code;
    } else {
      script += t + " mouse " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n" + t +
                " key Space\n";
      entry = " " + t + "@" + std::to_string(2 * s.x) + "," + std::to_string(s.y) + " " + t +
              ":3920";
    }
    if (entries.size() + entry.size() > 100) keys += "T\\KEYS" + entries + "\r\n", entries.clear();
    entries += entry;
  }
  keys += "T\\KEYS" + entries + "\r\n";
  const Headless paint = run_headless("paint", script, "", {"KIT_ADAPTER=ega"});
  ASSERT_GE(paint.count, 20);
  ASSERT_LE(paint.count, 32);  // the test build writes up to 32 frames
  std::string frames;
  for (int n = 1; n <= paint.count; ++n) frames += " " + std::to_string(n);

  const std::string dir = test::temp_dir();
  fs::create_directory(dir + "/PAINT");
  ASSERT_TRUE(run_dosbox(dir, "ega",
                         keys + "CD PAINT\r\n..\\T\\PAINT.COM" + frames + "\r\n" +
                             status_ladder("PAINT") + "CD \\\r\n"))
      << "DOSBox did not end; see " << dir;
  EXPECT_EQ(status_of(dir + "/PAINT", "PAINT"), 0);
  for (int n = 1; n <= paint.count; ++n) {
    const test::Image dos = read_raw(frame_raw(dir + "/PAINT", n));
    ASSERT_EQ(dos.width, 320) << "no frame " << n << " in " << dir;
    EXPECT_TRUE(
        test::same_image(dos, test::read_png(frame_png(paint, n)), "paint-" + std::to_string(n)));
  }
  if (!HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}

// The slide viewer on a VGA, each slide read through DOS's file calls:
// every frame (each slide, its palette in the DAC, and the round back to
// the first) equals the headless one of the same number. The keys come
// 60 ticks apart, within the 91 a slide stays: DOSBox's emulated PC takes
// about a second to read and draw a slide, and keys that came meanwhile
// would be taken one after another with no frame between them.
TEST(DosPrograms, SlidesFramesEqualTheHeadlessOnes) {
  if (!have_dosbox()) GTEST_SKIP() << "dosbox is not installed";
  const Headless slides = run_headless(
      "slides", "60 key Right\n120 key Right\n180 key Right\n240 key Right\n300 key Esc\n");
  ASSERT_EQ(slides.count, 5);
  std::string frames;
  for (int n = 1; n <= slides.count; ++n) frames += " " + std::to_string(n);
  const std::string dir = test::temp_dir();
  fs::create_directory(dir + "/SLIDES");
  copy_slides(dir + "/SLIDES");
  ASSERT_TRUE(run_dosbox(dir, "svga_s3",
                         "T\\KEYS 60:4D00 120:4D00 180:4D00 240:4D00 300:011B\r\nCD SLIDES\r\n"
                         "..\\T\\SLIDES.COM" +
                             frames + "\r\n" + status_ladder("SLIDES") + "CD \\\r\n"))
      << "DOSBox did not end; see " << dir;
  EXPECT_EQ(status_of(dir + "/SLIDES", "SLIDES"), 0);
  for (int n = 1; n <= slides.count; ++n) {
    const test::Image dos = read_raw(frame_raw(dir + "/SLIDES", n));
    ASSERT_EQ(dos.width, 320) << "no frame " << n << " in " << dir;
    const test::Image headless = test::read_png(frame_png(slides, n));
    EXPECT_TRUE(test::same_image(dos, headless, "slides-" + std::to_string(n)));
    EXPECT_EQ(dos.palette, headless.palette) << "slides-" << n << ": the colours differ";
  }
  if (!HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}

}  // namespace
