// The files of a run on their own: which names are one file, and the
// numbered names the window's keys choose beside the settings' files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/outputs.h"
#include "run.h"

namespace {

using kit::outputs::Named;

bool exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

struct DistinctCase {
  const char *what;
  std::vector<Named> files;  // paths relative to the test's folder
  const char *frames;        // the frames folder, relative too; "" for none
  const char *refused;       // what the message must hold; nullptr when accepted
};

TEST(CheckDistinct, RefusesOneFileUnderTwoNames) {
  const std::string dir = test::temp_dir();
  test::write_file(dir + "/old.txt", "x");
  ASSERT_EQ(::link((dir + "/old.txt").c_str(), (dir + "/hard.txt").c_str()), 0);
  ASSERT_EQ(::symlink("new.gif", (dir + "/soft.gif").c_str()), 0);
  ASSERT_EQ(::mkdir((dir + "/frames").c_str(), 0777), 0);
  test::write_file(dir + "/frames/frame-00001.png", "x");
  ASSERT_EQ(::link((dir + "/frames/frame-00001.png").c_str(), (dir + "/f.png").c_str()), 0);
  const DistinctCase cases[] = {
      // clang-format off
      {"two names", {{"KIT_TRACE=t", "t.txt"}, {"KIT_RECORD=r", "r.gif"}}, "", nullptr},
      {"one new name twice", {{"KIT_TRACE=t", "a"}, {"KIT_RECORD=r", "./a"}}, "",
       "KIT_RECORD=r is the same file as KIT_TRACE=t; the two would write over each other"},
      {"a hard link", {{"KIT_TRACE=t", "old.txt"}, {"KIT_RECORD=r", "hard.txt"}}, "",
       "KIT_RECORD=r is the same file as KIT_TRACE=t"},
      {"a symbolic link to a new file", {{"KIT_RECORD=r", "new.gif"}, {"KIT_TRACE=t", "soft.gif"}},
       "", "KIT_TRACE=t is the same file as KIT_RECORD=r"},
      {"the input script written over",
       {{"KIT_INPUT=i", "old.txt", false, true}, {"KIT_INPUT_RECORD=o", "hard.txt"}}, "",
       "the run would write over the input script"},
      {"two shots of one name", {{"shot a", "s.png", true}, {"shot b", "s.png", true}}, "",
       nullptr},
      {"a shot on the trace", {{"KIT_TRACE=t", "s.png"}, {"shot a", "s.png", true}}, "",
       "shot a is the same file as KIT_TRACE=t"},
      {"the null device twice",
       {{"KIT_TRACE=t", "/dev/null"}, {"KIT_RECORD=r", "/dev/null"}}, "", nullptr},
      {"a frame yet to be written", {{"KIT_TRACE=t", "frames/frame-00002.png"}}, "frames",
       "KIT_TRACE=t is the same file as frame-00002.png in KIT_FRAMES="},
      {"a frame by a hard link", {{"KIT_TRACE=t", "f.png"}}, "frames",
       "is the same file as frame-00001.png in KIT_FRAMES="},
      {"the frames folder's other files", {{"KIT_TRACE=t", "frames/notes.txt"}}, "frames",
       nullptr},
      // clang-format on
  };
  for (const DistinctCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Named> files = c.files;
    for (Named &f : files)
      if (f.path[0] != '/') f.path = dir + "/" + f.path;
    const std::string frames = *c.frames ? dir + "/" + c.frames : "";
    std::string error;
    const bool accepted = kit::outputs::check_distinct(files, frames, &error);
    EXPECT_EQ(accepted, c.refused == nullptr) << error;
    if (c.refused) {
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
    }
  }
}

// The window's keys number their files from 001 up, past the files that
// exist and the ones the settings will write at the end; each is created
// at once, so that a second call takes the next.
TEST(CreateNumbered, SkipsExistingAndReservedNames) {
  const std::string dir = test::temp_dir();
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  test::write_file("prog-001.png", "x");
  kit::outputs::reserve(
      {{"KIT_RECORD=prog-002.png", "prog-002.png"}, {"KIT_INPUT_RECORD=o", dir + "/prog-004.png"}});
  std::string first, second, error;
  EXPECT_TRUE(kit::outputs::create_numbered("prog", ".png", &first, &error)) << error;
  EXPECT_TRUE(kit::outputs::create_numbered("prog", ".png", &second, &error)) << error;
  EXPECT_EQ(first, "prog-003.png");
  EXPECT_EQ(second, "prog-005.png");
  EXPECT_FALSE(exists("prog-002.png"));
  EXPECT_FALSE(exists("prog-004.png"));
  EXPECT_TRUE(exists("prog-005.png"));
  ASSERT_EQ(::chdir(here), 0);
}

}  // namespace
