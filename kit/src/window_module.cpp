// The window back-end lives in a module of its own, loaded only when a run
// asks for a window. A headless run then maps nothing of SDL2 and the few
// dozen libraries it brings (the display server's client libraries, D-Bus,
// the GPU drivers' loaders), so it starts in a fraction of the time and
// memory.
//
// The module is looked for beside the code that holds the kit (the shared
// library, or the program the kit is linked into), then beside the program,
// then where an install beside either keeps it, then in the build folder of
// a project that builds the kit as a part of its own, then at the place the
// kit was installed to, and last on the program's library path. When none loads, the run has a
// display that can show no graphics mode, and says why.
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/backends.h"
#include "backend/window_module.h"
#include "base/printable.h"
#include "platform/platform.h"

#ifndef KIT_WINDOW_MODULE
#define KIT_WINDOW_MODULE "pelkit-window.so"
#endif

namespace kit {

namespace {

// A display that can show no graphics mode, so that fg_testmode answers 0
// and a program takes its own path for a missing mode, as it would on a
// machine without the adapter.
class NoWindow final : public Backend {
 public:
  explicit NoWindow(std::string why) : why_(std::move(why)) {}

  bool can_show_graphics(std::string *why) override {
    if (why) *why = why_;
    return false;
  }
  bool has_mouse() override { return false; }
  void enter_graphics(int, int) override {}
  void leave_graphics() override {}
  Nanos now() override { return platform::now() - start_; }
  // Nothing can deliver input here, so a wait for input alone would never end.
  void wait_until(Nanos deadline, bool) override {
    if (deadline != kForever) platform::sleep_until(start_ + deadline);
  }
  void poll() override {}
  void pointer_moved_by_program(int, int) override {}
  void shutdown() override {}

 private:
  std::string why_;
  Nanos start_ = platform::now();
};

std::string folder_of(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The folders to look in, in order, each once.
std::vector<std::string> module_folders() {
  std::vector<std::string> folders;
  auto add = [&](const std::string &f) {
    if (f.empty()) return;
    for (const std::string &seen : folders)
      if (seen == f) return;
    folders.push_back(f);
  };
  // The install keeps the module in LIBDIR/pelkit, the shared library in
  // LIBDIR and the programs in PREFIX/bin; looking from where the kit and the
  // program are finds it wherever the whole prefix was installed or moved.
  const std::string kit = platform::file_of_code(reinterpret_cast<void *>(&module_folders));
  if (!kit.empty()) {
    add(folder_of(kit));
    add(folder_of(kit) + "/pelkit");
  }
  const std::string exe = platform::program_path();
  if (!exe.empty()) {
    const std::string program = folder_of(exe);
    add(program);
#ifdef KIT_WINDOW_MODULE_SUBDIR
    add(program + "/../" KIT_WINDOW_MODULE_SUBDIR);
#endif
  }
#ifdef KIT_WINDOW_MODULE_BUILD_DIR
  add(KIT_WINDOW_MODULE_BUILD_DIR);
#endif
#ifdef KIT_WINDOW_MODULE_DIR
  add(KIT_WINDOW_MODULE_DIR);
#endif
  return folders;
}

#ifndef KIT_NO_WINDOW_MODULE
// The module's entry point, once loaded; why it could not be, otherwise.
// Loads the module from `where` (a path, or a bare name for the dynamic
// loader to find); nullptr with *why set when it is there but unusable.
WindowModuleEntry open_module(const std::string &where, std::string *why) {
  // Never closed: the window's exit handlers and signal handlers are its.
  std::string e;
  void *module = platform::load_library(where, &e);
  if (!module) {
    *why = "the window back-end " + printable(where) + " cannot be loaded: " + printable(e, 400);
    return nullptr;
  }
  if (auto make = reinterpret_cast<WindowModuleEntry>(platform::symbol(module, kWindowModuleEntry)))
    return make;
  *why = printable(where) + " is not this kit's window back-end";
  return nullptr;
}

// The module's entry point, once loaded; why it could not be, otherwise.
WindowModuleEntry load_window_module(std::string *why) {
  std::string missing;
  for (const std::string &folder : module_folders()) {
    const std::string path = folder + "/" KIT_WINDOW_MODULE;
    platform::FileInfo there;
    if (!platform::file_info(path, &there)) {
      missing += (missing.empty() ? "" : ", ") + printable(folder);
      continue;
    }
    return open_module(path, why);
  }
  // Last, the program's own library path: a program linked with the static
  // kit against an install names the install's module folder in its
  // run-time path (the CMake package and pkg-config add it), and
  // LD_LIBRARY_PATH can name one too.
  std::string not_there;
  if (WindowModuleEntry make = open_module(KIT_WINDOW_MODULE, &not_there)) return make;
  *why = "the window back-end " KIT_WINDOW_MODULE " is in none of " + missing +
         ", nor on the program's library path";
  return nullptr;
}
#endif

}  // namespace

// The window, from the window back-end's module; when the module cannot be
// loaded, or the build has none, a display that can show no graphics mode,
// whose can_show_graphics says why. The table of back-ends enters it
// (kit/CMakeLists.txt).
std::unique_ptr<Backend> make_window_backend(Host &host, const BackendSetup &setup,
                                             std::string *error) {
  // The run's files first: a run they refuse loads nothing.
  if (!setup.outputs->start({}, error)) return nullptr;
#ifdef KIT_NO_WINDOW_MODULE
  (void)host;
  return std::make_unique<NoWindow>("this build has no window back-end");
#else
  std::string why;
  if (WindowModuleEntry make = load_window_module(&why)) {
    if (Backend *b = make(&host, kWindowModuleAbi)) return std::unique_ptr<Backend>(b);
    why = "the window back-end " KIT_WINDOW_MODULE " was built for another version of the kit";
  }
  return std::make_unique<NoWindow>(why);
#endif
}

}  // namespace kit
