/*
 * Builds a headless Kit from a test's Setup and installs it, then lets the test inspect or drive
 * it. The other functions go through instance() at each call and keep no state here.
 */
#include "testing.h"

#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "kit.h"

namespace kit::testing {

void start_headless(const Setup &setup) {
  Settings s;
  s.video = find_backend("headless");
  // Any other name, a misspelt one included, gives vga without an error, unlike KIT_ADAPTER in
  // read_settings.
  s.adapter = setup.adapter == "cga"   ? AdapterKind::cga
              : setup.adapter == "ega" ? AdapterKind::ega
                                       : AdapterKind::vga;
  s.mouse = setup.mouse;
  s.input_text = setup.script;
  s.trace = setup.trace;
  s.frames = setup.frames;
  std::string error;
  auto k = std::make_unique<Kit>(s, &error);
  // The constructor reports failure through ok() and error; aborting here keeps a half-started kit
  // from being installed.
  if (!k->ok()) {
    std::fprintf(stderr, "kit: %s\n", error.c_str());
    std::abort();
  }
  install(std::move(k));
}

void on_wait(std::function<void()> f) { instance().on_wait = std::move(f); }
uint8_t pixel(int page, int x, int y) { return instance().adapter.pixel(page, x, y); }
double ticks() { return clock::ticks_real(instance().now()); }
bool press(uint8_t key, uint8_t aux) { return instance().keys.push({key, aux}); }
int keys_waiting() { return instance().keys.size(); }
int active_page() { return instance().adapter.active(); }
int visual_page() { return instance().adapter.visual(); }
int hidden_page() { return instance().adapter.hidden(); }
// The shown flag counts only once the mouse is initialised.
bool pointer_shown() { return instance().mouse.initialised && instance().mouse.shown; }
bool mouse_initialised() { return instance().mouse.initialised; }
int pointer_x() { return instance().mouse.x; }
int pointer_y() { return instance().mouse.y; }
uint16_t text_cell(int row, int column) { return instance().adapter.text_cell(row, column); }

}  // namespace kit::testing
