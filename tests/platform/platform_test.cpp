// The calls into the operating system (kit/platform/platform.h), as the
// model relies on them: files replaced whole, names taken once, one file
// under two spellings, names in any script, the clock and its sleeps, the
// wake handle, loading, and the program's own path and name. The same test
// builds for Windows and runs under Wine (tests/programs/wine_test.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

namespace platform = kit::platform;
namespace fs = std::filesystem;

// A folder of the test's own, removed with what it holds.
class Folder {
 public:
  // Must be constructed inside a running test, since current_test_info() is null outside one. The
  // test's name and the process id together keep tests, and runs going on at the same time, out of
  // each other's folders.
  Folder() {
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / (std::string("platform_test-") + info->name() + "-" +
                                         std::to_string(platform::process_id()));
    // Process ids get used again, so a run that was cut short may have left a folder of this very
    // name; its files would upset the tests that expect a name to be free.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  // A name in it, as the kit spells paths: UTF-8 with '/'.
  std::string operator/(const std::string &name) const {
    // generic_u8string() yields a std::string in C++17 and a std::u8string in C++20; the cast
    // takes either. The temporary lives until the end of this statement, by when p holds its own
    // copy.
    std::string p = reinterpret_cast<const char *>(path_.generic_u8string().c_str());
    return p + "/" + name;
  }

 private:
  fs::path path_;
};

// Answers the whole content, or "(none)" when the file can't be opened, so that a failed
// comparison prints something readable instead of stopping the test.
std::string read(const std::string &path) {
  FILE *f = platform::open_file(path, "rb");
  if (!f) return "(none)";
  std::string text;
  char chunk[256];
  // fread may return a short last chunk, so only the n bytes read are appended; 0 ends the loop.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  return text;
}

void write(const std::string &path, const std::string &text) {
  FILE *f = platform::open_file(path, "wb");
  // A fatal assertion returns from this helper alone, which is why it is void; the calling test is
  // marked failed but runs on.
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Any failure of file_info counts as "not there", whatever its reason.
bool exists(const std::string &path) {
  platform::FileInfo info;
  return platform::file_info(path, &info);
}

// Names in plain letters and in other scripts: every call takes both.
const char *const kNames[] = {"plain.txt", "\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80-\xC3\xBC.txt",
                              "\xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1 two words.txt"};

TEST(Files, ANewFileTakesANameOnceAndReplacesAnotherWhole) {
  Folder dir;
  for (const char *name : kNames) {
    SCOPED_TRACE(name);
    const std::string target = dir / name, part = dir / (std::string(name) + ".part");
    write(target, "old");
    FILE *f = platform::create_file(part, -1);
    ASSERT_NE(f, nullptr);
    // Successful calls need not reset errno, so it is cleared to make sure that the EEXIST below
    // comes from the second create_file.
    errno = 0;
    EXPECT_EQ(platform::create_file(part, -1), nullptr) << "a name already taken";
    EXPECT_EQ(errno, EEXIST);
    std::fputs("new", f);
    // Closing flushes the buffered "new" to the part file; it has to come before the replacement,
    // or the target could be read back empty.
    std::fclose(f);
    EXPECT_EQ(read(target), "old") << "the old file stays until the new one takes its name";
    ASSERT_TRUE(platform::replace_file(part, target));
    EXPECT_EQ(read(target), "new");
    EXPECT_FALSE(exists(part));
    ASSERT_TRUE(platform::remove_file(target));
    EXPECT_FALSE(exists(target));
  }
}

TEST(Files, FailuresSayWhyInTheCLibrarysWords) {
  Folder dir;
  struct Case {
    const char *what;
    // The lambdas capture nothing, so they convert to plain function pointers and calls of
    // different shapes fit one table, each reduced to whether it succeeded.
    bool (*call)(const std::string &missing);
  } const cases[] = {
      {"file_info",
       [](const std::string &p) {
         platform::FileInfo info;
         return platform::file_info(p, &info);
       }},
      {"remove_file", [](const std::string &p) { return platform::remove_file(p); }},
      {"replace_file", [](const std::string &p) { return platform::replace_file(p, p + ".x"); }},
      {"create_file in no folder",
       [](const std::string &p) { return platform::create_file(p + "/x", -1) != nullptr; }},
  };
  for (const Case &c : cases) {
    errno = 0;
    // Nothing ever creates "missing", so it fails as a file, as the source of a replacement and,
    // in "missing/x", as the parent folder: ENOENT each time.
    EXPECT_FALSE(c.call(dir / "missing")) << c.what;
    EXPECT_EQ(errno, ENOENT) << c.what;
  }
}

TEST(Files, OneFileHasOneIdentityHoweverItIsReached) {
  Folder dir;
  write(dir / "a.txt", "12345");
  write(dir / "b.txt", "x");
  platform::FileInfo a, again, b, folder, open;
  ASSERT_TRUE(platform::file_info(dir / "a.txt", &a));
  ASSERT_TRUE(platform::file_info(dir / "./a.txt", &again));
  ASSERT_TRUE(platform::file_info(dir / "b.txt", &b));
  ASSERT_TRUE(platform::file_info(dir / ".", &folder));
  const int fd = platform::open_for_reading(dir / "a.txt");
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(platform::file_info(fd, &open));
  char bytes[8];
  // The buffer has room for 8 bytes and the file holds 5, so the first read answers 5 and the next
  // one 0, the end of the file.
  EXPECT_EQ(platform::read_some(fd, bytes, sizeof bytes), 5);
  EXPECT_EQ(platform::read_some(fd, bytes, sizeof bytes), 0);
  platform::close_descriptor(fd);
  EXPECT_EQ(a.kind, platform::FileInfo::Kind::regular);
  EXPECT_EQ(a.size, 5u);
  EXPECT_EQ(folder.kind, platform::FileInfo::Kind::folder);
  // An inode number is unique only within its device, so two files are the same only when both
  // values match; a difference in either is enough to tell a.txt from b.txt below.
  EXPECT_TRUE(a.device == again.device && a.inode == again.inode);
  EXPECT_TRUE(a.device == open.device && a.inode == open.inode);
  EXPECT_FALSE(a.device == b.device && a.inode == b.inode);
  EXPECT_TRUE(platform::can_write(dir / "a.txt"));
  EXPECT_TRUE(platform::can_create_in(dir / "."));
}

TEST(Files, AFolderListsItsNamesAlone) {
  Folder dir;
  for (const char *name : kNames) write(dir / name, "x");
  std::vector<std::string> names;
  // With no captures allowed in a callback passed this way, the vector travels through the untyped
  // pointer and is cast back inside.
  auto add = [](const char *name, const platform::FileInfo *info, void *to) {
    // write() put one byte in each file, so a name is kept only if its info arrives and is right;
    // a name absent from the result can also mean wrong info.
    if (info && info->kind == platform::FileInfo::Kind::regular && info->size == 1)
      static_cast<std::vector<std::string> *>(to)->push_back(name);
  };
  ASSERT_TRUE(platform::list_folder(dir / ".", add, &names));
  // The order in which a folder lists its names is not fixed, so both lists are sorted before they
  // are compared.
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected(std::begin(kNames), std::end(kNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_FALSE(platform::list_folder(dir / "missing", add, &names));
}

TEST(Files, AbsolutePaths) {
  struct Case {
    const char *path;
    bool absolute;
  } const cases[] = {
      {"/tmp/x", true}, {"x", false},    {"./x", false}, {"", false},
#ifdef _WIN32
      {"C:/x", true},   {"C:\\x", true}, {"C:x", false}, {"\\x", true},
#endif
  };
  // On Windows "C:x" is relative to the current folder of drive C, hence false, while "\x" starts
  // at a root and counts as absolute even without a drive.
  for (const Case &c : cases) EXPECT_EQ(platform::is_absolute(c.path), c.absolute) << c.path;
  EXPECT_TRUE(platform::is_absolute(platform::current_folder()));
}

TEST(Clock, SleepsReachTheirDeadline) {
  // With a span of 0 the deadline has already come when sleep_until is called, so it covers the
  // sleep that has nothing to wait for.
  for (const int64_t span : {0, 1'000'000, 15'000'000}) {
    const int64_t deadline = platform::now() + span;
    platform::sleep_until(deadline);
    const int64_t woke = platform::now();
    EXPECT_GE(woke, deadline) << span;
    // A later reading may equal the earlier one but must not be below it: the clock never runs
    // backwards.
    EXPECT_GE(platform::now(), woke);
  }
}

TEST(Wake, AWaitEndsAtItsDeadlineOrWhenWoken) {
  const platform::WakeHandle handle = platform::make_wake_handle();
  ASSERT_NE(handle, platform::kNoWake);
  // Read before the wait starts, so the elapsed time checked below includes the whole wait.
  const int64_t start = platform::now();
  EXPECT_EQ(platform::wait_for(handle, -1, 2'000'000), platform::Woken::deadline);
  EXPECT_GE(platform::now() - start, 2'000'000);
  // Woken before anyone waits, on the same thread: the handle has to remember it, or the unlimited
  // waits below would never return.
  platform::wake(handle);
  // Woken, it stays so: a wait with no limit returns at once, every time.
  EXPECT_EQ(platform::wait_for(handle, -1, -1), platform::Woken::wake);
  // The second wait shows that the first did not use up the wake.
  EXPECT_EQ(platform::wait_for(handle, -1, -1), platform::Woken::wake);
}

TEST(Libraries, WhatIsNotThereSaysSo) {
  std::string why;
  EXPECT_EQ(platform::load_library(platform::module_file_name("no-such-module"), &why), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(platform::symbol(nullptr, "no_such_function_anywhere"), nullptr);
  EXPECT_EQ(platform::loaded_library(platform::module_file_name("no-such-module").c_str()),
            nullptr);
}

// Where the system codes pictures (Windows), a picture it encodes decodes
// to the same indexes and palette, in either kind, odd sizes and indexes
// past 15 included; bytes of neither kind are refused. Elsewhere both say
// the system has no such coder.
TEST(Pictures, WhatTheSystemEncodesItDecodesToTheSameIndexes) {
  const int width = 7, height = 3, colours = 32;
  std::vector<uint8_t> pixels(width * height), rgb(3 * colours);
  // 5 and 32 share no factor, so the 21 pixels get 21 different indexes: 0, 5, 10 and on to 30,
  // then 35 % 32 = 3. Pixel 19 gets 95 % 32 = 31, the last colour.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 5 % colours);
  // The cast wraps at 256, and since 37 is odd the 96 bytes all differ: 11, 48, 85 for the first
  // colour, and 270 becomes 14 at i = 7. No two colours are alike, so a merged or reordered
  // palette shows.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 + 11);
  for (auto kind : {platform::ImageFile::png, platform::ImageFile::gif}) {
    SCOPED_TRACE(kind == platform::ImageFile::png ? "PNG" : "GIF");
    std::vector<uint8_t> file;
    std::string why;
    const bool encoded = platform::encode_image(kind, pixels.data(), width, height, rgb.data(),
                                                colours, &file, &why);
    platform::DecodedImage got;
    const auto decoded = platform::decode_image(kind, file.data(), file.size(), &got, &why);
#ifdef _WIN32
    ASSERT_TRUE(encoded) << why;
    ASSERT_EQ(decoded, platform::Decoded::ok) << why;
    EXPECT_EQ(got.width, width);
    EXPECT_EQ(got.height, height);
    EXPECT_EQ(got.pixels, pixels);
    // The decoded palette may be longer than the one given, so only its first 96 bytes are
    // compared; this check keeps begin() + rgb.size() within the vector.
    ASSERT_GE(got.rgb.size(), rgb.size());
    EXPECT_EQ(std::vector<uint8_t>(got.rgb.begin(), got.rgb.begin() + rgb.size()), rgb);
    const std::string text = "neither a PNG nor a GIF file";
    EXPECT_EQ(platform::decode_image(kind, reinterpret_cast<const uint8_t *>(text.data()),
                                     text.size(), &got, &why),
              platform::Decoded::failed);
    EXPECT_FALSE(why.empty());
#else
    EXPECT_FALSE(encoded);
    EXPECT_EQ(decoded, platform::Decoded::unavailable);
    EXPECT_FALSE(why.empty());
#endif
  }
}

TEST(Program, ItsPathNameAndEnvironment) {
  const std::string path = platform::program_path();
  ASSERT_TRUE(platform::is_absolute(path)) << path;
  // Tests for a prefix: rfind(name, 0) can match only at position 0, so a last part with an ending
  // such as ".exe" after the program's name still passes.
  EXPECT_EQ(path.substr(path.rfind('/') + 1).rfind(platform::program_name(), 0), 0u) << path;
  // The test's code is in the program: the kit links into it.
  EXPECT_EQ(platform::file_of_code(reinterpret_cast<const void *>(&read)), path);
  const char *value = "\xC3\xBC \xD0\xB4";  // in two scripts, as UTF-8
#ifdef _WIN32
  // Set through the wide call, because the narrow one would take the bytes in the process's code
  // page; the two characters are the same as those of value, which the kit must give back as
  // UTF-8.
  _wputenv_s(L"PLATFORM_TEST_VALUE", L"\u00fc \u0434");
#else
  setenv("PLATFORM_TEST_VALUE", value, 1);
#endif
  ASSERT_NE(platform::environment("PLATFORM_TEST_VALUE"), nullptr);
  EXPECT_STREQ(platform::environment("PLATFORM_TEST_VALUE"), value);
  EXPECT_EQ(platform::environment("PLATFORM_TEST_NOT_SET"), nullptr);
}

}  // namespace
