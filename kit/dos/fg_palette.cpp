// The DOS kit's palette: the DAC and the palette registers.
#include "fg.h"

#include "core/modes.h"
#include "core/palette.h"
#include "dos.h"
#include "kit_dos.h"

namespace kit_dos {

namespace {

// The VGA's and the MCGA's DAC: a write gives the first entry's number to
// port 3C8h, then red, green and blue, 6 bits each, to 3C9h, and the number
// moves on by itself after blue; a read gives the number to 3C7h and takes
// the three from 3C9h. The 16 palette registers are the attribute
// controller's (port 3C0h, which takes an index and a value in turn once
// a read of 3DAh has reset it, and shows no colours while bit 5 of the
// index, the palette address source, is clear): the video BIOS's function
// 10h, AL = 0, sets one with that dance, and AL = 7 reads one back on a VGA.

bool has_dac() {
  const kit::AdapterKind card = adapter();
  return card == kit::AdapterKind::vga || card == kit::AdapterKind::mcga;
}

void dac_write(int number, kit::Dac d) {
  dos::outb(0x3C8, uint8_t(number));
  dos::outb(0x3C9, d.r);
  dos::outb(0x3C9, d.g);
  dos::outb(0x3C9, d.b);
}

kit::Dac dac_read(int number) {
  dos::outb(0x3C7, uint8_t(number));
  const uint8_t r = dos::inb(0x3C9), g = dos::inb(0x3C9), b = dos::inb(0x3C9);
  return {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
}

void palette_register(int number, int colour) {
  dos::Regs r;
  r.ax = 0x1000;  // set one palette register: BL its number, BH its value
  r.bx = uint16_t(colour << 8 | number);
  dos::intr<0x10>(r);
}

// What the video BIOS loaded with the mode, made the kit's own: in the
// 16-colour modes the BIOS of a VGA fills the DAC for mode 0Dh in the
// 200-line way (bit 4 for intensity, the registers at 0-7 and 10h-17h), so
// the DAC gets the 64 EGA colours and the registers the EGA's 16, as in
// modes 10h and 12h; in mode 13h it loads the table the kit starts with,
// loaded again all the same. An EGA keeps the BIOS's palette: in mode 0Dh
// its display takes 4 bits of a register, in mode 10h all 6.
}  // namespace

void load_palette(const kit::ModeInfo &m) {
  if (!m.graphics || !has_dac()) return;
  for (int i = 0; i < 256; ++i) dac_write(i, kit::palette::default_dac(m.colours, i));
  if (m.colours == 16)
    for (int i = 0; i < 16; ++i) palette_register(i, kit::kPaletteRegisters16[i]);
}

}  // namespace kit_dos

using namespace kit_dos;

void fg_setrgb(int number, int red, int green, int blue) {
  start();
  if (!mode().graphics || !has_dac() || !kit::palette::dac_entry(number)) return;
  dac_write(number,
            {kit::palette::level(red), kit::palette::level(green), kit::palette::level(blue)});
  state.changed = true;
}

// Without a DAC, the entries the kit's own adapter keeps for the mode.
void fg_getrgb(int number, int16_t *red, int16_t *green, int16_t *blue) {
  start();
  kit::Dac d = {0, 0, 0};
  if (kit::palette::dac_entry(number))
    d = has_dac() ? dac_read(number) : kit::palette::default_dac(mode().colours, number);
  if (red) *red = d.r;
  if (green) *green = d.g;
  if (blue) *blue = d.b;
}

void fg_palette(int number, int colour) {
  start();
  if (!mode().graphics || mode().colours != 16 || !kit::palette::register_entry(number)) return;
  palette_register(number, kit::palette::ega_bits(colour));
  state.changed = true;
}
