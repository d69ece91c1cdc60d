// Runs a fuzz target on the files it is given (folders: every file in
// them), without libFuzzer: how the committed corpora run as tests in any
// build. Each input that ran is counted; any fault aborts.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

int run_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  int inputs = 0, failures = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat st;
    if (stat(argv[i], &st) != 0) {
      std::fprintf(stderr, "replay: no such file or folder %s\n", argv[i]);
      return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
      failures += run_file(argv[i]);
      ++inputs;
      continue;
    }
    DIR *dir = opendir(argv[i]);
    while (dirent *e = dir ? readdir(dir) : nullptr) {
      if (e->d_name[0] == '.') continue;
      failures += run_file(std::string(argv[i]) + "/" + e->d_name);
      ++inputs;
    }
    if (dir) closedir(dir);
  }
  std::printf("replay: %d inputs\n", inputs);
  return failures || inputs == 0 ? 1 : 0;
}
