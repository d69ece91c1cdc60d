// The palette: the DAC's entries and the 16-colour modes' palette registers.
#include "fg.h"
#include "kit.h"

using kit::Call;

// The levels are the DAC's own 6-bit ones, 0 to 63: colour_map in fg_images.cpp shifts 8-bit
// colours right by 2 before the same set_rgb call.
void fg_setrgb(int number, int red, int green, int blue) {
  if (kit::ended("fg_setrgb")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_setrgb");
  c.args(number, red, green, blue);
  k.adapter.set_rgb(number, red, green, blue);
}

namespace {

void put(int16_t *red, int16_t *green, int16_t *blue, kit::Dac d) {
  // A null pointer skips its level, so a caller can ask for just one of the three.
  if (red) *red = d.r;
  if (green) *green = d.g;
  if (blue) *blue = d.b;
}

}  // namespace

void fg_getrgb(int number, int16_t *red, int16_t *green, int16_t *blue) {
  if (kit::ended("fg_getrgb")) {
    // After the end the answer is black, so the caller's variables are still set.
    put(red, green, blue, kit::Dac{0, 0, 0});
    return;
  }
  kit::Kit &k = kit::instance();
  Call c(k, "fg_getrgb");
  c.args(number);
  const kit::Dac d = k.adapter.rgb(number);
  put(red, green, blue, d);
  c.results(d.r, d.g, d.b);
}

void fg_palette(int number, int colour) {
  if (kit::ended("fg_palette")) return;
  kit::Kit &k = kit::instance();
  Call c(k, "fg_palette");
  c.args(number, colour);
  k.adapter.set_palette(number, colour);
}
