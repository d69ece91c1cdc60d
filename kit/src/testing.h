// Hooks into the kit for tests: a fresh headless kit on demand, and a look at
// what the emulated adapter holds. Programs never include this.
#ifndef KIT_TESTING_H
#define KIT_TESTING_H

#include <cstdint>
#include <functional>
#include <string>

namespace kit::testing {

struct Setup {
  std::string adapter = "vga";  // vga, ega or cga
  bool mouse = true;
  std::string script;  // an input script's text (see the README)
  std::string trace;   // a trace file's path, or empty
  std::string frames;  // a folder for the frames (KIT_FRAMES), or empty
};

// Replaces the kit with a fresh headless one: mode 3, clock at 0, keyboard
// buffer empty. A script it cannot parse fails the calling test's process.
void start_headless(const Setup &setup = {});

// Calls f as each wait of a kit operation begins: where the program has
// finished drawing a frame and the back-end is about to present it.
void on_wait(std::function<void()> f);

// The palette index of a pixel on a page (0 off the page).
uint8_t pixel(int page, int x, int y);
// The virtual clock, in BIOS ticks with a fraction.
double ticks();
// Puts a keystroke into the BIOS keyboard buffer now; false when it was full.
bool press(uint8_t key, uint8_t aux);
int keys_waiting();
int active_page();
int visual_page();
int hidden_page();
bool pointer_shown();
bool mouse_initialised();
int pointer_x();
int pointer_y();
// The text screen's cell (character in the low byte, attribute in the high).
uint16_t text_cell(int row, int column);

}  // namespace kit::testing

#endif
