// The DOS kit's video modes and pages: the adapter as the video BIOS reports
// it, the mode in force, and the fg_ operations that set modes and pages.
#include "fg.h"

#include "core/modes.h"
#include "dos.h"
#include "kit_dos.h"
#include "vga.h"

namespace kit_dos {

State state;

namespace {

using kit::find_mode;
using kit::ModeInfo;

// The kit's mode numbers are the video BIOS's own, in decimal: 13 is BIOS
// mode 0Dh (320x200, 16 colours, EGA and VGA), 16 is 10h (640x350, 16
// colours, EGA and VGA), 18 is 12h (640x480, 16 colours, VGA), 19 is 13h
// (320x200, 256 colours, VGA and MCGA). A BIOS mode the kit does not know (mode 7 of a
// monochrome adapter, say) counts as an 80-column text mode.
constexpr ModeInfo kOtherText = {-1, false, 80, 25, 16, false};

// --- the adapter, as the video BIOS reports it ------------------------------

bool card_known = false;
kit::AdapterKind card = kit::AdapterKind::cga;
int ega_pages = 0;  // mode 0Dh pages an EGA's memory holds; 0 on a monochrome EGA

void detect_card() {
  if (card_known) return;
  card_known = true;
  // Function 1Ah (display combination) exists on VGA-class BIOSes only; it
  // answers AL = 1Ah and the active display's code in BL.
  dos::Regs r;
  r.ax = 0x1A00;
  dos::intr<0x10>(r);
  if ((r.ax & 0xFF) == 0x1A) {
    switch (r.bx & 0xFF) {
      case 0x07:  // VGA, monochrome display
      case 0x08:  // VGA, colour display
        card = kit::AdapterKind::vga;
        return;
      case 0x0A:
      case 0x0B:
      case 0x0C:  // MCGA: mode 13h but not 0Dh
        card = kit::AdapterKind::mcga;
        return;
      case 0x04:  // EGA, colour display: its memory size follows
        break;
      default:  // MDA, CGA, EGA on a monochrome display
        card = kit::AdapterKind::cga;
        return;
    }
  }
  // Function 12h, BL = 10h (EGA information) leaves BL as it was on a BIOS
  // without an EGA; an EGA answers BH = 1 for a monochrome display and in
  // BL its memory, 64 KB times BL + 1. A page of mode 0Dh takes 32 KB, so
  // 64 KB hold 2 pages and 256 KB the 8 that the BIOS numbers.
  r = dos::Regs();
  r.ax = 0x1200;
  r.bx = 0xFF10;
  dos::intr<0x10>(r);
  if ((r.bx & 0xFF) == 0x10) {
    card = kit::AdapterKind::cga;
    return;
  }
  card = kit::AdapterKind::ega;
  const int memory = r.bx & 3;
  ega_pages = (r.bx >> 8) == 1 ? 0 : 2 * (memory + 1);
}

int pages_for(int mode) {
  detect_card();
  return kit::pages_for(card, mode, ega_pages);
}

}  // namespace

kit::AdapterKind adapter() {
  detect_card();
  return card;
}

namespace {

int bios_mode() {
  dos::Regs r;
  r.ax = 0x0F00;  // video BIOS: current mode in AL (bit 7: memory kept)
  dos::intr<0x10>(r);
  return r.ax & 0x7F;
}

}  // namespace

void start() {
  if (state.started) return;
  state.started = true;
  const ModeInfo *m = find_mode(bios_mode());
  state.mode = m ? m : &kOtherText;
  state.pages = 1;
  state.clip = kit::whole_page(*state.mode);
}

}  // namespace kit_dos

using namespace kit_dos;
using kit::find_mode;

// --- video modes and pages ---------------------------------------------------------

int fg_testmode(int mode, int pages) {
  start();
  detect_card();
  return kit::has_pages(card, mode, pages, ega_pages);
}

int fg_getmode(void) {
  start();
  return bios_mode();
}

void fg_setmode(int number) {
  start();
  const int count = pages_for(number);
  if (count == 0) return;  // as the video BIOS ignores a mode it lacks
  // The driver's pointer must not be left drawn over the new mode.
  if (state.mouse_shown) pointer_driver(false);
  dos::Regs r;
  r.ax = uint16_t(number & 0xFF);  // video BIOS function 0: set the mode, clear the screen
  dos::intr<0x10>(r);
  const ModeInfo *m = find_mode(number);
  if (m->graphics) {
    // Every page starts black, not only the ones the BIOS clears.
    if (m->planar) {
      dos::outw(kSeq, kMapMask, 0x0F);
      const uint16_t bytes = uint16_t(planar_row_bytes(*m) * m->height);
      for (int p = 0; p < count; ++p)
        dos::fill8(kVideo, kit_dos::planar_offset(*m, p, 0, 0), 0, bytes);
    } else {
      dos::fill8(kVideo, 0, 0, 64000);
    }
  }
  const bool was_started = state.started;
  state = State();
  state.started = was_started;
  state.mode = m;
  state.pages = count;
  state.clip = kit::whole_page(*m);
  state.changed = true;
  load_palette(*m);
}

// Text modes: blanks in light grey on black over the whole screen, through
// the BIOS's scroll function, and the cursor home.
void fg_reset(void) {
  start();
  if (mode().graphics) return;
  dos::Regs r;
  r.ax = 0x0600;  // scroll up, AL = 0: clear the window
  r.bx = 0x0700;  // attribute 7
  r.cx = 0;
  r.dx = uint16_t((mode().height - 1) << 8 | (mode().width - 1));
  dos::intr<0x10>(r);
  r = dos::Regs();
  r.ax = 0x0200;  // cursor to row 0, column 0 of page 0
  dos::intr<0x10>(r);
  state.text_row = state.text_column = 0;
}

void fg_setpage(int page) {
  start();
  if (page >= 0 && page < state.pages) state.active = page;
}

void fg_setvpage(int page) {
  start();
  if (page < 0 || page >= state.pages || page == state.visual) return;
  dos::Regs r;
  r.ax = uint16_t(0x0500 | page);  // video BIOS function 5: the page the display shows
  dos::intr<0x10>(r);
  state.visual = page;
  state.changed = true;
}

void fg_sethpage(int page) {
  start();
  if (page >= 0 && page < state.pages) state.hidden = page;
}

int fg_getmaxx(void) { return max_x(); }
int fg_getmaxy(void) { return max_y(); }
