// What runs as a program ends: the destructors of a static object and of a
// function's static, and a function given to atexit, each once and last
// made first, after main has returned its status.
#include <cstdio>
#include <cstdlib>

namespace {

struct Said {
  const char *name;
  explicit Said(const char *n) : name(n) {}
  ~Said() { std::printf("~%s\n", name); }
};

Said global("global");

void at_exit() { std::printf("atexit\n"); }

const Said &local() {
  static Said said("local");
  return said;
}

}  // namespace

int main() {
  std::printf("main %s %s\n", global.name, local().name);
  std::atexit(at_exit);
  return 2;
}
