// Recordings: the GIF a run writes, decoded with giflib, against what the
// screen showed, from the headless frames, the trace's ticks and the
// pointer's art; the recorder's timing rules on made-up pictures; the
// settings refused before a program starts.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backend/frame.h"
#include "backend/scale.h"
#include "fg.h"
#include "gif_decode.h"
#include "gif_recorder.h"
#include "kit.h"
#include "run.h"
#include "testing.h"

namespace {

using kit::Rgb;
constexpr double kTickMs = 65536 * 1000.0 / 1193182;

using test::decode;
using test::Gif;
using test::GifFrame;

// --- what the screen showed -----------------------------------------------------------

struct Page {
  int width = 0, height = 0;
  std::vector<Rgb> rgb;
};

Page read_rgb_png(const std::string &path) {
  Page page;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return page;
  png.format = PNG_FORMAT_RGB;
  page.width = png.width;
  page.height = png.height;
  page.rgb.resize(static_cast<size_t>(png.width) * png.height);
  if (!png_image_finish_read(&png, nullptr, page.rgb.data(), 0, nullptr)) return Page();
  return page;
}

// The screen as the recording shows it in a 640x480 picture of a 320x200
// mode, with the pointer drawn over the page first. exact: each mode column
// twice, mode row y * 200 / 480. whole: each mode pixel a 2x2 block, 640x400
// between bars of 40 rows. sharp: each mode pixel a 2x2 block, that picture
// stretched from 400 rows to 480 linearly, sampled at the rows' middles.
std::vector<Rgb> expected_screen(const Page &page, bool pointer, int px, int py,
                                 kit::Scaling scaling) {
  constexpr int kW = 640, kH = 480;
  std::vector<Rgb> mode = page.rgb;
  if (pointer)
    for (int r = 0; r < kit::frame::kPointerHeight; ++r)
      for (int c = 0; c < kit::frame::kPointerWidth; ++c) {
        const char p = kit::frame::kPointerShape[r][c];
        const int x = px + c, y = py + r;
        if (p == ' ' || x >= page.width || y >= page.height) continue;
        mode[static_cast<size_t>(y) * page.width + x] = p == 'W' ? Rgb{255, 255, 255}
                                                                 : Rgb{0, 0, 0};
      }
  auto at = [&](int x, int y) { return mode[static_cast<size_t>(y) * page.width + x]; };
  std::vector<Rgb> out(static_cast<size_t>(kW) * kH, Rgb{0, 0, 0});
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgb &o = out[static_cast<size_t>(y) * kW + x];
      if (scaling == kit::Scaling::exact) {
        o = at(x * page.width / kW, y * page.height / kH);
      } else if (scaling == kit::Scaling::whole) {
        if (y >= 40 && y < 440) o = at(x / 2, (y - 40) / 2);
      } else {
        const double s = std::max((y + 0.5) * 400 / kH - 0.5, 0.0);
        const int j = static_cast<int>(s);
        const double f = s - j;
        const Rgb a = at(x / 2, j / 2), b = at(x / 2, std::min(j + 1, 399) / 2);
        auto lerp = [f](int p, int q) {
          return static_cast<uint8_t>(std::lround(p + (q - p) * f));
        };
        o = {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
      }
    }
  return out;
}

// Whether two pictures agree within one level in each channel (the
// recording's weights are 1/256ths).
bool close(const std::vector<Rgb> &a, const std::vector<Rgb> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i].r - b[i].r) > 1 || std::abs(a[i].g - b[i].g) > 1 ||
        std::abs(a[i].b - b[i].b) > 1)
      return false;
  return true;
}

// One moment at which the screen may have changed: a presented frame, or
// the pointer moving while it is shown.
struct Moment {
  double ms;
  int frame;  // the page shown: frame-NNNNN.png
  bool pointer;
  int x, y;
};

// The moments of a headless run, from its trace and its frame index, and
// when the picture went away (the text mode put back).
std::vector<Moment> moments(const std::string &trace, const std::string &frames, double *end_ms) {
  std::map<int, double> frame_ms;
  {
    std::istringstream index(test::read_file(frames + "/index.txt"));
    std::string name;
    double tick, ms;
    std::string header;
    std::getline(index, header);
    while (index >> name >> tick >> ms) frame_ms[std::stoi(name.substr(6, 5))] = ms;
  }
  std::vector<Moment> out;
  bool initialised = false, shown = false;
  int x = 0, y = 0, frame = 0;
  *end_ms = -1;
  std::istringstream in(test::read_file(trace));
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.find(' ');
    const double ms = std::stod(line.substr(0, space)) * kTickMs;
    const std::string what = line.substr(space + 1);
    int a = 0, b = 0;
    if (std::sscanf(what.c_str(), "# frame %d", &a) == 1) {
      frame = a;
      out.push_back({frame_ms.at(a), frame, initialised && shown, x, y});
    } else if (std::sscanf(what.c_str(), "# mouse %d %d", &a, &b) == 2) {
      a = std::clamp(a, 0, 319), b = std::clamp(b, 0, 199);
      const bool moved = a != x || b != y;
      x = a, y = b;
      if (moved && initialised && shown && frame) out.push_back({ms, frame, true, x, y});
    } else if (what.rfind("fg_mouseini() = 3", 0) == 0) {
      initialised = true, shown = false, x = 160, y = 100;
    } else if (std::sscanf(what.c_str(), "fg_mousevis(%d)", &a) == 1) {
      shown = a != 0;
    } else if (std::sscanf(what.c_str(), "fg_mousemov(%d, %d)", &a, &b) == 2) {
      x = a, y = b;
    } else if (std::sscanf(what.c_str(), "fg_setmode(%d)", &a) == 1) {
      initialised = shown = false;
      if (a == 3 && frame && *end_ms < 0) *end_ms = ms;
    }
  }
  return out;
}

int centiseconds(double ms) { return static_cast<int>(std::floor(ms / 10 + 0.5)); }

// --- the three programs ---------------------------------------------------------------

struct ProgramCase {
  const char *program;
  const char *script;  // the demonstration script, under docs/demo/
  kit::Scaling scaling = kit::Scaling::sharp;
};

void PrintTo(const ProgramCase &c, std::ostream *os) { *os << c.program; }

class RecordedProgram : public ::testing::TestWithParam<ProgramCase> {};

// Each GIF frame begins at a change (its time rounded to the hundredth),
// shows the screen as the last change before the next frame left it, and
// lasts until the next frame, at least two hundredths; the last lasts until
// the picture went away. Changes that leave the screen as it was add none.
TEST_P(RecordedProgram, FramesAndDelaysFollowTheScreen) {
  const ProgramCase &c = GetParam();
  const std::string dir = test::temp_dir();
  const std::string gif_path = dir + "/run.gif", trace = dir + "/trace";
  const test::Run r = test::run_program(
      std::string(PROGRAM_DIR "/pelkit-") + c.program,
      {"KIT_VIDEO=headless", std::string("KIT_INPUT=" SOURCE_DIR "/docs/demo/") + c.script,
       "KIT_RECORD=" + gif_path, "KIT_FRAMES=" + dir, "KIT_TRACE=" + trace,
       std::string("KIT_SCALE=") + kit::scale::name(c.scaling)});
  ASSERT_EQ(r.status, 0) << r.err;
  const Gif gif = decode(gif_path);
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.width, 640);
  ASSERT_EQ(gif.height, 480);

  double end_ms = 0;
  const std::vector<Moment> all = moments(trace, dir, &end_ms);
  ASSERT_FALSE(all.empty());
  ASSERT_GT(end_ms, 0);

  struct Expected {
    int start;
    std::vector<Rgb> screen;
  };
  std::vector<Expected> want;
  std::map<int, Page> pages;
  for (const Moment &m : all) {
    char name[40];
    std::snprintf(name, sizeof name, "/frame-%05d.png", m.frame);
    if (!pages.count(m.frame)) pages[m.frame] = read_rgb_png(dir + name);
    std::vector<Rgb> screen = expected_screen(pages[m.frame], m.pointer, m.x, m.y, c.scaling);
    const int at = centiseconds(m.ms);
    if (!want.empty() && screen == want.back().screen) continue;
    if (!want.empty() && at - want.back().start < 2) want.back().screen = std::move(screen);
    else want.push_back({at, std::move(screen)});
  }
  ASSERT_EQ(gif.frames.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const int until = i + 1 < want.size() ? want[i + 1].start : centiseconds(end_ms);
    EXPECT_EQ(gif.frames[i].delay, std::max(until - want[i].start, 2)) << "frame " << i;
    EXPECT_TRUE(close(gif.frames[i].screen, want[i].screen))
        << "frame " << i << " shows another picture";
    EXPECT_FALSE(gif.frames[i].local_map) << "frame " << i;
  }
  // After the first, frames hold only what changed: the ticker's a strip of the bar.
  if (std::string(c.program) == "ticker") {
    for (size_t i = 2; i + 1 < gif.frames.size(); ++i) EXPECT_LE(gif.frames[i].height, 30) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Demonstrations, RecordedProgram,
    ::testing::Values(ProgramCase{"ticker", "ticker.txt"}, ProgramCase{"hotspots", "hotspots.txt"},
                      ProgramCase{"form", "form.txt"},
                      ProgramCase{"ticker", "ticker.txt", kit::Scaling::exact},
                      ProgramCase{"hotspots", "hotspots.txt", kit::Scaling::exact},
                      ProgramCase{"form", "form.txt", kit::Scaling::exact},
                      ProgramCase{"ticker", "ticker.txt", kit::Scaling::whole}),
    [](const auto &info) {
      return std::string(info.param.program) + "_" + kit::scale::name(info.param.scaling);
    });

// The ticker's recording lasts as long as the run it shows: from its first
// picture at tick 0 to the key at tick 79 that ends it, within a hundredth.
TEST(RecordedTicker, LastsAsLongAsTheRun) {
  const std::string dir = test::temp_dir();
  test::write_file(dir + "/input", "79 key Space\n");
  const test::Run r = test::run_program(
      PROGRAM_DIR "/pelkit-ticker",
      {"KIT_VIDEO=headless", "KIT_INPUT=" + dir + "/input", "KIT_RECORD=" + dir + "/t.gif"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Gif gif = decode(dir + "/t.gif");
  ASSERT_EQ(gif.error, "");
  EXPECT_NEAR(gif.total() / 100.0, 79 * kTickMs / 1000, 0.01);
  EXPECT_GT(gif.frames.size(), 150u);  // the scroll moves 1 pixel each 9 ms, 2 hundredths a frame
}

// Whatever way the run ends, the file is whole; a path or size that cannot
// be used is refused before the program starts, and a file that cannot be
// written ends the run with the kit's status for that.
TEST(RecordedRun, EndingsAndRefusals) {
  const std::string dir = test::temp_dir();
  test::write_file(dir + "/early", "5 key x\n");  // during the pause: swallowed, then nothing more
  test::write_file(dir + "/late", "79 key x\n");
  struct Case {
    const char *what;
    std::vector<std::string> settings;
    int status;
    bool gif;
  } cases[] = {
      {"the script runs out",
       {"KIT_INPUT=" + dir + "/early", "KIT_RECORD=" + dir + "/a.gif"},
       3,
       true},
      {"a disk that is full", {"KIT_INPUT=" + dir + "/late", "KIT_RECORD=/dev/full"}, 5, false},
      {"a folder that does not exist", {"KIT_RECORD=" + dir + "/none/a.gif"}, 2, false},
      {"a folder", {"KIT_RECORD=" + dir}, 2, false},
      {"a size it does not know",
       {"KIT_RECORD=" + dir + "/b.gif", "KIT_RECORD_SIZE=2:1"},
       2,
       false},
  };
  for (const Case &c : cases) {
    std::vector<std::string> settings = c.settings;
    settings.push_back("KIT_VIDEO=headless");
    const test::Run r = test::run_program(PROGRAM_DIR "/pelkit-ticker", settings);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    if (c.gif) {
      const Gif gif = decode(dir + "/a.gif");
      EXPECT_EQ(gif.error, "") << c.what;
      EXPECT_GE(gif.frames.size(), 2u) << c.what;
    } else {
      if (c.status == 2) {
        EXPECT_EQ(r.out, "") << c.what << ": the program ran";
      }
      EXPECT_NE(r.err.find("KIT_RECORD"), std::string::npos) << c.what << ": " << r.err;
    }
  }
}

// --- the recorder on made-up pictures -------------------------------------------------

constexpr kit::Nanos kMs = 1'000'000;

struct Screen16 {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200, 1);
  std::vector<Rgb> palette = {{0, 0, 0}, {0, 0, 170}, {170, 170, 170}, {255, 255, 255}};
  kit::Picture picture() const {
    kit::Picture p;
    p.pixels = pixels.data();
    p.width = 320;
    p.height = 200;
    p.palette = palette.data();
    p.colours = static_cast<int>(palette.size());
    return p;
  }
};

Gif record(const std::function<void(kit::record::GifRecorder &)> &run,
           kit::record::Shape shape = kit::record::Shape::screen) {
  const std::string path = test::temp_dir() + "/r.gif";
  std::string error;
  auto rec = kit::record::GifRecorder::create(path, shape, kit::Scaling::exact, &error);
  if (!rec) return Gif{error};
  run(*rec);
  return decode(path);
}

// A change every 9.15 ms (the ticker's scroll) for a second: frames of at
// least two hundredths, and the whole as long as the time, as the rounding
// of each frame is made good by the next.
TEST(Recorder, RoundingNeverAddsUp) {
  Screen16 s;
  const kit::Nanos step = 9'155'000;
  const Gif gif = record([&](kit::record::GifRecorder &r) {
    for (int i = 0; i <= 110; ++i) {
      s.pixels[i] = 3;
      r.sample(s.picture(), 3 * kMs + i * step);
    }
    std::string error;
    EXPECT_TRUE(r.finish(3 * kMs + 111 * step, &error)) << error;
  });
  ASSERT_EQ(gif.error, "");
  for (const GifFrame &f : gif.frames) EXPECT_GE(f.delay, 2);
  EXPECT_EQ(gif.total(), 102);  // from 0.003 s (0.00) to 1.019 s (1.02)
  EXPECT_GE(gif.frames.size(), 45u);
}

TEST(Recorder, UnchangedPicturesAddNoFrames) {
  Screen16 s;
  const Gif gif = record([&](kit::record::GifRecorder &r) {
    for (int i = 0; i < 10; ++i) r.sample(s.picture(), i * 100 * kMs);
    std::string error;
    r.finish(2000 * kMs, &error);
  });
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].delay, 200);
}

// A palette change recolours the whole screen: a whole frame with its own
// colour table, until the colours are back to the first ones.
TEST(Recorder, APaletteChangeBringsItsOwnColourTable) {
  Screen16 s;
  const Gif gif = record([&](kit::record::GifRecorder &r) {
    r.sample(s.picture(), 0);
    s.palette[1] = {170, 0, 0};
    r.sample(s.picture(), 500 * kMs);
    s.palette[1] = {0, 0, 170};
    r.sample(s.picture(), 1000 * kMs);
    std::string error;
    r.finish(1500 * kMs, &error);
  });
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_FALSE(gif.frames[0].local_map);
  EXPECT_TRUE(gif.frames[1].local_map);
  EXPECT_EQ(gif.frames[1].width * gif.frames[1].height, 640 * 480);
  EXPECT_EQ(gif.frames[1].screen[0], (Rgb{170, 0, 0}));
  EXPECT_FALSE(gif.frames[2].local_map);
  EXPECT_EQ(gif.frames[2].screen[640 * 480 - 1], (Rgb{0, 0, 170}));
}

// A wait longer than a GIF delay holds (655.35 s) goes on in frames that
// change nothing, and the length is kept.
TEST(Recorder, ALongWaitKeepsItsLength) {
  Screen16 s;
  const Gif gif = record([&](kit::record::GifRecorder &r) {
    r.sample(s.picture(), 0);
    std::string error;
    r.finish(1000 * 1000 * kMs, &error);
  });
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.total(), 100000);
  EXPECT_EQ(gif.frames.size(), 2u);
}

// 1:1: one GIF pixel a mode pixel, in the palette's colours.
TEST(Recorder, PixelForPixel) {
  Screen16 s;
  s.pixels[5 * 320 + 7] = 2;
  const Gif gif = record(
      [&](kit::record::GifRecorder &r) {
        r.sample(s.picture(), 0);
        std::string error;
        r.finish(100 * kMs, &error);
      },
      kit::record::Shape::pixels);
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.width, 320);
  ASSERT_EQ(gif.height, 200);
  EXPECT_EQ(gif.frames[0].screen[5 * 320 + 7], (Rgb{170, 170, 170}));
  EXPECT_EQ(gif.frames[0].screen[5 * 320 + 8], (Rgb{0, 0, 170}));
}

// The README's line that begins with `start`.
std::string readme_line(const std::string &start) {
  std::ifstream in(SOURCE_DIR "/README.md");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return "";
}

// 4:3 is twice the mode's width across a 4:3 screen, so the 640-wide modes
// 16 and 18 record at 1280x960 as the 320-wide ones at 640x480; 1:1 is the
// mode's own size. The README gives each 4:3 size where it tells of
// recordings and screenshots.
TEST(Recorder, SizeFollowsTheModesWidth) {
  const std::string told[] = {readme_line("| `KIT_RECORD_SIZE` |"), readme_line("| Ctrl+Alt+S |")};
  using kit::record::Shape;
  struct Case {
    int width, height;
    Shape shape;
    int gif_width, gif_height;
  };
  const Case cases[] = {{320, 200, Shape::screen, 640, 480},
                        {640, 350, Shape::screen, 1280, 960},
                        {640, 480, Shape::screen, 1280, 960},
                        {640, 350, Shape::pixels, 640, 350},
                        {640, 480, Shape::pixels, 640, 480}};
  for (const Case &c : cases) {
    Screen16 s;
    s.pixels.assign(static_cast<size_t>(c.width * c.height), 1);
    kit::Picture p = s.picture();
    p.width = c.width;
    p.height = c.height;
    const Gif gif = record(
        [&](kit::record::GifRecorder &r) {
          r.sample(p, 0);
          std::string error;
          r.finish(100 * kMs, &error);
        },
        c.shape);
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.width, c.gif_width) << c.width << "x" << c.height;
    EXPECT_EQ(gif.height, c.gif_height) << c.width << "x" << c.height;
    const std::string size = std::to_string(c.gif_width) + "×" + std::to_string(c.gif_height);
    if (c.shape != Shape::screen) continue;
    for (const std::string &line : told) {
      EXPECT_NE(line.find(size), std::string::npos) << size << " is not in: " << line;
    }
  }
}

}  // namespace
