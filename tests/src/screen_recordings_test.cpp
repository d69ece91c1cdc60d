// The window's screenshot and recording keys (Ctrl+Alt+S, Ctrl+Alt+R) as the
// window hands them to the kit: the files they leave, whole or not at all,
// and what they say.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fg.h"
#include "gif_decode.h"
#include "kit.h"
#include "run.h"
#include "testing.h"

namespace {

// What the kit writes on standard error while f runs.
std::string stderr_of(const std::function<void()> &f) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  std::fflush(stderr);
  const int saved = ::dup(2);
  ::dup2(ends[1], 2);
  ::close(ends[1]);
  f();
  std::fflush(stderr);
  ::dup2(saved, 2);  // the pipe's last writer gone, reading it ends
  ::close(saved);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  ::close(ends[0]);
  return text;
}

// The window's keys as the window hands them to the kit, in a fresh folder:
// R for Ctrl+Alt+R, S for Ctrl+Alt+S, and + for a change of picture and a
// wait; then what is left there, and what was said. A cap on file sizes
// makes every write past it fail, as a full disk does.
TEST(WindowKeys, AFileNotWrittenWholeIsRemovedAndNamed) {
  struct Case {
    const char *what;
    const char *keys;
    rlim_t cap;
    bool graphics;
    std::vector<std::string> left;
    std::vector<std::string> said;  // in this order
  } cases[] = {
      {"room enough",
       "R+S+R",
       RLIM_INFINITY,
       true,
       {"record_test-001.gif", "record_test-001.png"},
       {"record_test: recording to record_test-001.gif\n",
        "record_test: screenshot written to record_test-001.png\n",
        "record_test: recording written to record_test-001.gif ("}},
      {"a full disk",
       "RSR",
       2000,
       true,
       {},
       {"record_test: recording to record_test-001.gif\n",
        "record_test: no screenshot written: record_test-001.png: File too large\n",
        "record_test: recording not written: record_test-001.gif: File too large\n"}},
      {"a disk that fills while it records",
       "R+++",
       2000,
       true,
       {},
       {"record_test: recording to record_test-001.gif\n",
        "record_test: recording not written: record_test-001.gif: File too large\n"}},
      {"no graphics screen",
       "RSR",
       RLIM_INFINITY,
       false,
       {},
       {"record_test: recording to record_test-001.gif\n",
        "record_test: no screenshot written: no graphics mode is in force\n",
        "record_test: recording record_test-001.gif not written: the program showed no graphics "
        "screen\n"}},
  };
  // The cases name the files and lines after the program, "record_test"
  // standing for this test program's name, whatever its build calls it.
  auto named = [](std::string text) {
    const std::string stand_in = "record_test", name = program_invocation_short_name;
    for (size_t at = 0; (at = text.find(stand_in, at)) != std::string::npos; at += name.size())
      text.replace(at, stand_in.size(), name);
    return text;
  };
  // A busy picture, so that neither file fits under the cap.
  auto draw = [](int seed) {
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 320; x += 4) {
        fg_setcolor((x * 7 + y * 13 + seed) % 16);
        fg_rect(x, x + 2, y, y + 1);
      }
  };
  const std::filesystem::path was = std::filesystem::current_path();
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead of ending the test
  for (const Case &c : cases) {
    const std::string dir = test::temp_dir();
    std::filesystem::current_path(dir);
    kit::testing::start_headless();
    kit::Kit &k = kit::instance();
    int seed = 0;
    if (c.graphics) {
      fg_setmode(13);
      draw(seed++);
    }
    const std::string said = stderr_of([&] {
      rlimit capped = limit;
      capped.rlim_cur = c.cap;
      ::setrlimit(RLIMIT_FSIZE, &capped);
      for (const char *key = c.keys; *key; ++key) {
        if (*key == 'R') k.toggle_recording();
        if (*key == 'S') k.save_screenshot();
        if (*key == '+') {
          draw(seed++);
          fg_waitfor(1);
        }
      }
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir))
      left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected_left;
    for (const std::string &name : c.left) expected_left.push_back(named(name));
    EXPECT_EQ(left, expected_left) << c.what;
    size_t at = 0;
    for (const std::string &said_line : c.said) {
      const std::string line = named(said_line);
      const size_t found = said.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.what << ": " << line << " in " << said;
      if (found != std::string::npos) at = found + line.size();
    }
    for (const std::string &name : expected_left) {
      if (name.ends_with(".gif")) {
        EXPECT_EQ(test::decode(dir + "/" + name).error, "") << c.what;
      } else {
        EXPECT_EQ(test::read_file(dir + "/" + name).rfind("\x89PNG", 0), 0u) << name;
      }
    }
    std::filesystem::current_path(was);
  }
}
}  // namespace
