// How an ending that cannot wait leaves the files: a signal while the
// program is busy outside the kit (and no kit to finish), or a second
// signal, ends the process at once, and a PNG the kit was writing then is
// removed rather than left cut.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "run.h"
#include "signals.h"

namespace {

struct Case {
  const char *what;
  bool whole;   // the file was written whole before the signal
  int signals;  // 1: the program stays busy outside the kit (no kit to finish); 2: a second comes
  bool left;    // the file is still there after
};

TEST(SignalEnding, RemovesOnlyTheFileCutShort) {
  const Case cases[] = {
      {"cut by the ending", false, 1, false},
      {"cut by a second signal", false, 2, false},
      {"whole before the ending", true, 1, true},
      {"whole before a second signal", true, 2, true},
  };
  const std::string dir = test::temp_dir();
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/shot-" + std::to_string(++n) + ".png";
    test::write_file(path, "\x89PNG");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      kit::signals::install();
      kit::signals::writing(path.c_str());
      if (c.whole) kit::signals::writing(nullptr);
      for (int i = 0; i < c.signals; ++i) raise(SIGTERM);
      for (;;) pause();  // busy outside the kit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st) == 0, c.left);
  }
}

}  // namespace
