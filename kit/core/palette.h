// The palette a picture is shown in, as the adapter keeps it: the VGA's DAC
// of 256 entries (6 bits a component) and, in the 16-colour modes, the
// attribute controller's 16 palette registers, each of which picks the EGA
// colour (on a VGA: the DAC entry) that one of the 16 pixel values shows.
//
// The rules of fg_setrgb, fg_getrgb and fg_palette, written once: the DOS
// kit follows the same ones over the real registers.
#ifndef KIT_CORE_PALETTE_H
#define KIT_CORE_PALETTE_H

#include <stdint.h>

#include "core/tables.h"

namespace kit {

namespace palette {

// The DAC takes 6 bits a component: a value's higher bits are dropped.
constexpr uint8_t level(int value) { return static_cast<uint8_t>(value & 63); }
// A palette register holds 6 bits, rgbRGB: the higher bits are dropped.
constexpr uint8_t ega_bits(int colour) { return static_cast<uint8_t>(colour & 63); }
// Entry numbers outside these make the operation do nothing.
constexpr bool dac_entry(int number) { return number >= 0 && number <= 255; }
constexpr bool register_entry(int number) { return number >= 0 && number <= 15; }

// The DAC as a mode set leaves it: mode 19's table in the 256-colour mode;
// in the 16-colour modes the 64 EGA colours in entries 0..63, in the order
// of their rgbRGB bits, so that a register's value picks the same colour
// on both adapters, and black above.
constexpr Dac default_dac(int colours, int number) {
  if (colours == 256) return kDac256[number];
  return number < 64 ? ega_colour(number) : Dac{0, 0, 0};
}

}  // namespace palette

class Palette {
 public:
  // The palette a mode of `colours` colours starts with (16 or 256), on an
  // adapter with a DAC (a VGA, an MCGA) or without (an EGA, whose colours
  // come from the palette registers alone).
  void reset(int colours, bool has_dac) {
    colours_ = colours == 256 ? 256 : 16;
    has_dac_ = has_dac;
    for (int i = 0; i < 256; ++i) dac_[i] = palette::default_dac(colours_, i);
    for (int i = 0; i < 16; ++i)
      registers_[i] = colours_ == 256 ? uint8_t(i) : kPaletteRegisters16[i];
    refresh();
  }

  // A DAC entry. Without a DAC, or for an entry outside 0..255, nothing
  // changes. True when a colour shown changed.
  bool set_rgb(int number, int red, int green, int blue) {
    if (!has_dac_ || !palette::dac_entry(number)) return false;
    dac_[number] = {palette::level(red), palette::level(green), palette::level(blue)};
    return refresh();
  }
  // A DAC entry; black for one outside 0..255.
  Dac rgb(int number) const { return palette::dac_entry(number) ? dac_[number] : Dac{0, 0, 0}; }

  // In a 16-colour mode, the EGA colour (rgbRGB) entry `number` shows; in
  // the 256-colour mode, or for an entry outside 0..15, nothing changes.
  // True when a colour shown changed.
  bool set_register(int number, int colour) {
    if (colours_ != 16 || !palette::register_entry(number)) return false;
    registers_[number] = palette::ega_bits(colour);
    return refresh();
  }
  uint8_t register_value(int number) const {
    return palette::register_entry(number) ? registers_[number] : 0;
  }

  // The colours the picture shows, 8 bits a component: colours() entries.
  const Rgb *shown() const { return shown_; }
  int colours() const { return colours_; }

 private:
  // Works out the colours shown again; true when any changed.
  bool refresh() {
    bool changed = false;
    for (int i = 0; i < colours_; ++i) {
      Dac d;
      if (colours_ == 256) d = dac_[i];
      else  // on a VGA the register picks a DAC entry, on an EGA the colour itself
        d = has_dac_ ? dac_[registers_[i]] : ega_colour(registers_[i]);
      const Rgb c = widen(d);
      if (!(c == shown_[i])) changed = true;
      shown_[i] = c;
    }
    return changed;
  }

  Dac dac_[256] = {};
  uint8_t registers_[16] = {};
  Rgb shown_[256] = {};
  int colours_ = 16;
  bool has_dac_ = true;
};

}  // namespace kit

#endif
