// Runs a real executable the way a user would, with settings in its
// environment, and collects what it printed and how it ended.
#ifndef TESTS_SUPPORT_RUN_H
#define TESTS_SUPPORT_RUN_H

#include <string>
#include <vector>

namespace test {

struct Run {
  int status = -1;  // the exit status; 128 + n after signal n
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program (a path) with these NAME=VALUE settings added to the
// environment and standard input from /dev/null, in the folder `cwd` (the
// caller's when empty), and waits for it to end.
Run run_program(const std::string &program, const std::vector<std::string> &settings,
                const std::string &cwd = "");

// A fresh empty folder for one test's files, removed with what it holds
// when the test's process ends.
std::string temp_dir();

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

}  // namespace test

#endif
