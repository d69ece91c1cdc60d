/*
 * Gives tests their scratch folders and file access, and runs a program as a child process with
 * its output sent to files. Each run takes a new folder from temp_dir(), waits for the child to
 * end, and only then reads the two files back. All folders sit under one root, made on first use
 * and removed at exit.
 */
#include "run.h"

#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char **environ;

namespace test {

namespace {

// One folder a test process, holding every folder temp_dir() makes, and
// removed with all it holds when the process ends. A child the process forks
// (a death test, a program's stand-in) leaves it to its parent.
std::string g_root;
pid_t g_owner = 0;

// Called for each entry of the walk; std::remove takes files and empty folders alike, and a
// nonzero result stops the walk.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
  return std::remove(path) == 0 ? 0 : -1;
}

// FTW_DEPTH visits a folder after its contents, so it is empty when its turn comes; FTW_PHYS keeps
// the walk from following symbolic links.
void remove_root() {
  if (getpid() == g_owner) nftw(g_root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

std::string temp_dir() {
  if (g_root.empty()) {
    std::string templ = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    templ += "/kit-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so templ holds the real path
    // afterwards.
    if (!mkdtemp(templ.data())) std::abort();
    g_root = templ;
    g_owner = getpid();
    std::atexit(remove_root);
  }
  std::string templ = g_root + "/XXXXXX";
  if (!mkdtemp(templ.data())) std::abort();
  return templ;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

Run run_program(const std::string &program, const std::vector<std::string> &settings,
                const std::string &cwd) {
  const std::string dir = temp_dir();
  const std::string out_path = dir + "/stdout", err_path = dir + "/stderr";
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char *> envp;
  // Pointers are taken only once env is complete, since adding a string could move the others.
  for (std::string &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program;
  char *argv[] = {path.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // Added after the opens, so the output paths are still resolved from the caller's folder.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  Run run;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // An ending by SIGTERM, signal 15, gives 143; a program that could not be started leaves -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

}  // namespace test
