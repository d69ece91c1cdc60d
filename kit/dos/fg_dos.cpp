// The kit on the PC itself: every fg_ operation over the video BIOS and the
// display adapter's registers, the BIOS keyboard and clock, and the INT 33h
// mouse driver. What each operation draws is decided by the rules of
// core/draw.h, which every build shares; the policies here make the hardware
// draw it, and the comments say how.
#include "fg.h"

#include "core/clock.h"
#include "core/draw.h"
#include "core/shapes.h"
#include "core/modes.h"
#include "core/palette.h"
#include "dos.h"
#include "kit_dos.h"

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

using kit::AdapterKind;
bool card_known = false;
AdapterKind card = AdapterKind::cga;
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
        card = AdapterKind::vga;
        return;
      case 0x0A:
      case 0x0B:
      case 0x0C:  // MCGA: mode 13h but not 0Dh
        card = AdapterKind::mcga;
        return;
      case 0x04:  // EGA, colour display: its memory size follows
        break;
      default:  // MDA, CGA, EGA on a monochrome display
        card = AdapterKind::cga;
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
    card = AdapterKind::cga;
    return;
  }
  card = AdapterKind::ega;
  const int memory = r.bx & 3;
  ega_pages = (r.bx >> 8) == 1 ? 0 : 2 * (memory + 1);
}

int pages_for(int mode) {
  detect_card();
  return kit::pages_for(card, mode, ega_pages);
}

int bios_mode() {
  dos::Regs r;
  r.ax = 0x0F00;  // video BIOS: current mode in AL (bit 7: memory kept)
  dos::intr<0x10>(r);
  return r.ax & 0x7F;
}

void start() {
  if (state.started) return;
  state.started = true;
  const ModeInfo *m = find_mode(bios_mode());
  state.mode = m ? m : &kOtherText;
  state.pages = 1;
  state.clip = kit::whole_page(*state.mode);
}

const ModeInfo &mode() {
  start();
  return *state.mode;
}

int max_x() { return mode().width - 1; }
int max_y() { return mode().height - 1; }
uint8_t ink() { return kit::ink(mode(), state.colour); }

void drew_on(int page) {
  if (page == state.visual) state.changed = true;
}

// --- the graphics controller (ports 3CEh/3CFh) and sequencer (3C4h/3C5h) ----
//
// Drawing in the 16-colour mode sets every pixel's four plane bits at once:
// the set/reset register holds the colour, enable set/reset takes it for all
// four planes, and the bit mask picks the pixels of a byte that change. The
// byte read first loads the latches, which supply the bits the mask keeps.
constexpr uint16_t kGc = 0x3CE;
constexpr uint16_t kSeq = 0x3C4;
constexpr uint8_t kSetReset = 0, kEnableSetReset = 1, kReadMap = 4, kGcMode = 5, kBitMask = 8;
constexpr uint8_t kMapMask = 2;

void planar_begin(uint8_t colour) {
  dos::outw(kSeq, kMapMask, 0x0F);
  dos::outw(kGc, kSetReset, colour);
  dos::outw(kGc, kEnableSetReset, 0x0F);
  dos::outw(kGc, kGcMode, 0x00);
}

// The BIOS's own state again, which the BIOS and the mouse driver expect.
void planar_end() {
  dos::outw(kGc, kEnableSetReset, 0x00);
  dos::outw(kGc, kSetReset, 0x00);
  dos::outw(kGc, kBitMask, 0xFF);
  dos::outw(kGc, kReadMap, 0x00);
}

uint16_t planar_offset(int page, int x, int y) { return kit_dos::planar_offset(mode(), page, x, y); }

// The plotting policy of core/draw.h on the active page. In the 16-colour
// mode it holds the graphics controller in set/reset with the ink for as
// long as it lives; the bit mask then picks a byte's pixels, and a read
// before the write loads the latches with the bits the mask keeps. Mode 19
// is linear: a byte a pixel, 320 a row. The 640-wide modes are planar as
// mode 13 is, with rows of 80 bytes.
class Painter {
 public:
  Painter() : planar_(mode().planar), ink_(ink()), colour_(ink_) {
    if (planar_) planar_begin(ink_);
  }
  ~Painter() {
    if (planar_) planar_end();
  }
  Painter(const Painter &) = delete;
  Painter &operator=(const Painter &) = delete;

  const ModeInfo &mode() const { return kit_dos::mode(); }

  // The lines' every pixel: inline, and in mode 19 a byte written.
  [[gnu::always_inline]] void point(int x, int y) {
    if (!planar_) dos::poke8(kVideo, uint16_t(y * 320 + x), ink_);
    else plot(x, y, ink_);
  }

  // A pixel in a colour of its own (an image's): in the 16-colour mode the
  // set/reset register takes that colour until a pixel of another comes.
  void plot(int x, int y, uint8_t index) {
    if (planar_) {
      use(index);
      dos::outw(kGc, kBitMask, uint8_t(0x80 >> (x & 7)));
      dos::touch8(kVideo, planar_offset(state.active, x, y));
    } else {
      dos::poke8(kVideo, uint16_t(y * 320 + x), index);
    }
  }

  // A pixel's palette index. In the 16-colour mode a read in read mode 0
  // returns the byte of the one plane the read map select register names,
  // so the four bits of a pixel take four reads, plane 0 the lowest bit.
  // (Set/reset and the bit mask act on writes only.)
  uint8_t get(int x, int y) {
    if (!planar_) return dos::peek8(kVideo, uint16_t(y * 320 + x));
    const uint16_t at = planar_offset(state.active, x, y);
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    uint8_t v = 0;
    for (int p = 0; p < 4; ++p) {
      dos::outw(kGc, kReadMap, uint8_t(p));
      if (dos::peek8(kVideo, at) & bit) v |= uint8_t(1 << p);
    }
    return v;
  }

  void span(int minx, int maxx, int y) {
    if (planar_) use(ink_);
    if (!planar_) {
      dos::fill8(kVideo, uint16_t(y * 320 + minx), ink_, uint16_t(maxx - minx + 1));
      return;
    }
    const int left = minx >> 3, right = maxx >> 3;
    const uint8_t left_mask = uint8_t(0xFF >> (minx & 7));
    const uint8_t right_mask = uint8_t(0xFF << (7 - (maxx & 7)));
    const uint16_t row = planar_offset(state.active, 0, y);
    if (left == right) {
      dos::outw(kGc, kBitMask, left_mask & right_mask);
      dos::touch8(kVideo, uint16_t(row + left));
      return;
    }
    dos::outw(kGc, kBitMask, left_mask);
    dos::touch8(kVideo, uint16_t(row + left));
    if (right - left > 1) {
      // Whole bytes: every bit changes, so no latch needs loading.
      dos::outw(kGc, kBitMask, 0xFF);
      dos::fill8(kVideo, uint16_t(row + left + 1), 0xFF, uint16_t(right - left - 1));
    }
    dos::outw(kGc, kBitMask, right_mask);
    dos::touch8(kVideo, uint16_t(row + right));
  }

  // The display shows video memory itself: nothing keeps the rows written.
  void wrote(int, int) {}
  void drew() { drew_on(state.active); }

  // The flood fill's marks, 38400 bytes for the largest page, would leave
  // the program's one 64 KB segment too little room; they go in the 64 KB
  // after it instead. DOS gives a .COM program all the free conventional
  // memory, and the program segment prefix says at offset 2 the segment
  // where that ends, so the marks are the program's own when it ends
  // beyond them.
  struct FarMarks {
    uint16_t seg;
    bool ok() const { return seg != 0; }
    void clear(uint32_t first_byte, uint32_t end_byte) {
      if (end_byte > first_byte) dos::fill8(seg, uint16_t(first_byte), 0, uint16_t(end_byte - first_byte));
    }
    bool test(uint32_t i) const { return (dos::peek8(seg, uint16_t(i >> 3)) >> (i & 7)) & 1; }
    void set(uint32_t i) {
      const uint16_t at = uint16_t(i >> 3);
      dos::poke8(seg, at, uint8_t(dos::peek8(seg, at) | 1 << (i & 7)));
    }
  };
  FarMarks fill_marks() const {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    const uint16_t seg = uint16_t(cs + 0x1000);
    const uint16_t top = dos::peek16(cs, 2);
    return {top >= seg + uint16_t(kit::kMaxFillPixels / 8 / 16) ? seg : uint16_t(0)};
  }

  // The flood fill's stack: 8192 rows to look along in the 64 KB after the
  // marks' where DOS gave the program that much, so that a maze of a
  // 320x200 page fills without a pass over the page; otherwise the 256 of
  // near_stack in the program's own segment.
  struct FarStack {
    uint16_t seg, base;
    int capacity;
    void put(int i, const kit::draw::FillEntry &e) {
      const uint16_t at = uint16_t(base + i * 8);
      dos::poke32(seg, at, uint32_t(uint16_t(e.y)) | uint32_t(uint16_t(e.l)) << 16);
      dos::poke32(seg, uint16_t(at + 4), uint32_t(uint16_t(e.r)) | uint32_t(uint16_t(e.dy)) << 16);
    }
    kit::draw::FillEntry get(int i) const {
      const uint16_t at = uint16_t(base + i * 8);
      const uint32_t a = dos::peek32(seg, at), b = dos::peek32(seg, uint16_t(at + 4));
      return {int16_t(a), int16_t(a >> 16), int16_t(b), int16_t(b >> 16)};
    }
  };
  FarStack fill_stack() const {
    static kit::draw::FillEntry near_stack[kit::kFillStack];
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    const uint16_t seg = uint16_t(cs + 0x2000);
    const uint16_t top = dos::peek16(cs, 2);
    if (top >= seg + 0x1000u) return {seg, 0, 8192};
    return {cs, uint16_t(reinterpret_cast<uintptr_t>(near_stack)), kit::kFillStack};
  }

 private:
  void use(uint8_t colour) {
    if (colour == colour_) return;
    dos::outw(kGc, kSetReset, colour);
    colour_ = colour;
  }

  bool planar_;
  uint8_t ink_;
  uint8_t colour_;  // what the set/reset register holds
};

// The copying policy of core/draw.h. In the 16-colour mode it holds the
// graphics controller in write mode 1 for as long as it lives, which writes
// the latches as loaded by the read before: a byte read and written carries
// all four planes, 8 pixels.
class Copier {
 public:
  Copier(int source, int dest) : source_(source), dest_(dest), planar_(mode().planar) {
    if (planar_) dos::outw(kGc, kGcMode, 0x01);
  }
  ~Copier() {
    if (planar_) dos::outw(kGc, kGcMode, 0x00);
  }
  Copier(const Copier &) = delete;
  Copier &operator=(const Copier &) = delete;

  const ModeInfo &mode() const { return kit_dos::mode(); }

  void copy(int x, int y, int newx, int newy, int width) {
    if (planar_) {
      dos::move8(kVideo, planar_offset(source_, x, y), planar_offset(dest_, newx, newy),
                 uint16_t(width >> 3));
    } else {
      dos::move8(kVideo, uint16_t(y * 320 + x), uint16_t(newy * 320 + newx), uint16_t(width));
    }
  }

  void wrote(int, int) {}
  void drew() { drew_on(dest_); }

 private:
  int source_, dest_;
  bool planar_;
};

bool valid_page(int page) { return page >= 0 && page < state.pages; }

// Text uses the kit's own 8x8 font (core/font8x8.h), the one every build
// draws with. The video BIOS has an 8x8 font of its own (function 11h/30h
// gives its address), but its glyphs differ from one BIOS maker to the
// next, and the programs must look the same on every machine and in every
// build.

// --- the clock ------------------------------------------------------------------

// The BIOS tick count at 0040:006C, which the timer interrupt advances
// 1193182 / 65536 times a second and sets back to 0 at midnight.
constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kTickCount = 0x006C;

uint32_t ticks() { return dos::peek32(kBiosData, kTickCount); }

uint32_t ticks_since(uint32_t start) { return kit::clock::ticks_between(start, ticks()); }

// The delay loop: counts down until count runs out or the tick count's low
// word reads stop. Calibration and pauses run this same loop, so a unit
// lasts as long in both.
uint32_t delay_loop(uint32_t count, uint16_t stop) {
  asm volatile(
      "movw %w[seg], %%fs\n"
      "1:\n\t"
      "cmpw %%fs:0x6c, %w[stop]\n\t"
      "je 2f\n\t"
      "decl %[n]\n\t"
      "jnz 1b\n"
      "2:"
      : [n] "+r"(count)
      : [stop] "r"(stop), [seg] "r"(uint32_t(kBiosData))
      : "cc", "memory");
  return count;
}

// Loop passes in a delay unit, set by the calibration.
uint32_t passes_per_unit = 0;
constexpr uint32_t kMaxUnitsPerTick = 64000;

unsigned calibrate() {
  // Start on a tick boundary, then count passes until the next one.
  const uint16_t first = dos::peek16(kBiosData, kTickCount);
  uint16_t edge;
  do edge = dos::peek16(kBiosData, kTickCount);
  while (edge == first);
  const uint32_t passes = 0xFFFFFFFFu - delay_loop(0xFFFFFFFFu, uint16_t(edge + 1));
  // As many passes a unit as keep a tick within 64000 units.
  passes_per_unit = (passes + kMaxUnitsPerTick - 1) / kMaxUnitsPerTick;
  if (passes_per_unit == 0) passes_per_unit = 1;
  const uint32_t units = passes / passes_per_unit;
  return units < 1 ? 1 : unsigned(units);
}

// --- idling between polls -------------------------------------------------------

// INT 2Fh AX=1680h is the release-time-slice call of multitasking hosts
// (Windows and OS/2 DOS sessions, DPMI hosts): the host runs its other tasks
// and comes back to this one; a host that knows the call answers AL = 0.
// Plain DOS passes the call along the multiplex chain unanswered (AL stays
// 80h). On old DOS (before 3.0, which made INT 2Fh the multiplex call) the
// vector may be 0000:0000, and a call through it would run the interrupt
// table itself as code, so the vector is looked at first. Asked once: the
// first answer says whether asking again is worth it.
enum class Release { unknown, present, absent };
Release release = Release::unknown;

bool multiplex_vector_set() {
  const uint16_t off = dos::peek16(0, 0x2F * 4), seg = dos::peek16(0, 0x2F * 4 + 2);
  if (off == 0 && seg == 0) return false;
  return dos::peek8(seg, off) != 0xCF;  // a lone IRET answers nothing
}

void release_time_slice() {
  if (release == Release::absent) return;
  if (release == Release::unknown && !multiplex_vector_set()) {
    release = Release::absent;
    return;
  }
  dos::Regs r;
  r.ax = 0x1680;
  dos::intr<0x2F>(r);
  if (release == Release::unknown)
    release = (r.ax & 0xFF) == 0 ? Release::present : Release::absent;
}

// One pause between two polls of a wait: the time slice back to the host
// where there is one, then HLT with interrupts enabled. HLT stops the
// processor until the next interrupt: the timer's IRQ0, 18.2 times a
// second, which advances the tick count; the keyboard's IRQ1, which puts a
// keystroke into the BIOS buffer; the mouse's, which moves the driver's
// pointer. Whatever a poll can see change comes with one of them, so a
// poll after HLT loses nothing, and the processor (or the emulator running
// it) sleeps in between. (A keystroke whose interrupt falls between the
// poll and the HLT is seen at the next interrupt, a tick later at most.)
// STI comes first: with interrupts off HLT would never end.
void idle() {
  release_time_slice();
  dos::idle();
}

// --- the keyboard, through the BIOS -------------------------------------------

bool key_waiting() {
  dos::Regs r;
  r.ax = 0x0100;  // INT 16h function 1: ZF clear when a keystroke waits
  dos::intr<0x16>(r);
  return !r.zero();
}

// A keystroke as INT 16h functions 0 and 1 answer it: the character in AL
// and the scan code in AH; AL is 0 (or E0h for the keys of the enhanced
// keyboard) for a key without a character, whose extended code is then AH.
void translate(uint16_t ax, unsigned char *key, unsigned char *aux) {
  const uint8_t al = ax & 0xFF, ah = ax >> 8;
  const bool extended = al == 0 || (al == 0xE0 && ah != 0);
  if (key) *key = extended ? 0 : al;
  if (aux) *aux = extended ? ah : 0;
}

// The keystroke waiting, taken from the buffer. Called only once function
// 1 has seen a key: with the buffer empty, function 0 would wait for one in
// the BIOS, which loops without halting.
void read_key(unsigned char *key, unsigned char *aux) {
  dos::Regs r;
  r.ax = 0x0000;
  dos::intr<0x16>(r);
  translate(r.ax, key, aux);
}

// Waits for a keystroke by polling INT 16h function 1 and halting between
// polls (idle()), rather than in INT 16h function 0's own loop, which keeps
// the processor busy until the keystroke comes.
void wait_for_key() {
  while (!key_waiting()) idle();
}

// --- the mouse driver (INT 33h) ----------------------------------------------------

// The driver works in a virtual screen: 640 by 200 in the 320-wide graphics
// modes, the mode's own pixels in the 640-wide ones, 8 points a character
// cell in text modes.
int mouse_x_shift() { return mode().graphics ? (mode().width == 320 ? 1 : 0) : 3; }
int mouse_y_shift() { return mode().graphics ? 0 : 3; }

bool mouse_vector_set() {
  // Without a driver the vector is 0000:0000 or points at a lone IRET.
  const uint16_t off = dos::peek16(0, 0x33 * 4), seg = dos::peek16(0, 0x33 * 4 + 2);
  if (off == 0 && seg == 0) return false;
  return dos::peek8(seg, off) != 0xCF;
}

int mouse_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0, uint16_t *bx = nullptr) {
  dos::Regs r;
  r.ax = function;
  r.cx = cx;
  r.dx = dx;
  dos::intr<0x33>(r);
  if (bx) *bx = r.bx;
  if (function == 3) {
    state.mouse_x = r.cx >> mouse_x_shift();
    state.mouse_y = r.dx >> mouse_y_shift();
  }
  return r.ax;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// --- the palette -------------------------------------------------------------------
//
// The VGA's and the MCGA's DAC: a write gives the first entry's number to
// port 3C8h, then red, green and blue, 6 bits each, to 3C9h, and the number
// moves on by itself after blue; a read gives the number to 3C7h and takes
// the three from 3C9h. The 16 palette registers are the attribute
// controller's (port 3C0h, which takes an index and a value in turn once
// a read of 3DAh has reset it, and shows no colours while bit 5 of the
// index, the palette address source, is clear): the video BIOS's function
// 10h, AL = 0, sets one with that dance, and AL = 7 reads one back on a VGA.

bool has_dac() {
  detect_card();
  return card == AdapterKind::vga || card == AdapterKind::mcga;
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
void load_palette(const ModeInfo &m) {
  if (!m.graphics || !has_dac()) return;
  for (int i = 0; i < 256; ++i) dac_write(i, kit::palette::default_dac(m.colours, i));
  if (m.colours == 16)
    for (int i = 0; i < 16; ++i) palette_register(i, kit::kPaletteRegisters16[i]);
}

}  // namespace

void pointer_driver(bool show) { mouse_call(show ? 1 : 2); }

}  // namespace kit_dos

using namespace kit_dos;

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

// --- drawing ----------------------------------------------------------------------------

void fg_setcolor(int colour) {
  start();
  state.colour = colour;
}

int fg_getcolor(void) {
  start();
  return state.colour;
}

void fg_rect(int minx, int maxx, int miny, int maxy) {
  Painter p;
  kit::fill(p, minx, maxx, miny, maxy, kit::whole_page(p.mode()));
}

void fg_box(int minx, int maxx, int miny, int maxy) {
  Painter p;
  kit::outline(p, minx, maxx, miny, maxy, state.clip);
}

void fg_setclip(int minx, int maxx, int miny, int maxy) {
  start();
  state.clip = {minx, maxx, miny, maxy};
}

void fg_move(int x, int y) {
  start();
  state.cursor_x = x;
  state.cursor_y = y;
}

void fg_drawmap(const unsigned char *map, int width, int height) {
  Painter p;
  kit::draw_map(p, map, width, height, state.cursor_x, state.cursor_y, state.clip);
}

// --- points, lines and shapes -----------------------------------------------------

void fg_point(int x, int y) {
  Painter p;
  kit::point(p, x, y, state.clip);
}

int fg_getpixel(int x, int y) {
  Painter p;
  return kit::get_pixel(p, x, y);
}

void fg_draw(int x, int y) { fg_dash(x, y, 0xFFFF); }

void fg_line(int x0, int y0, int x1, int y1) {
  Painter p;
  kit::line(p, x0, y0, x1, y1, state.clip);
}

void fg_dash(int x, int y, int pattern) {
  {
    Painter p;
    kit::line(p, state.cursor_x, state.cursor_y, x, y, state.clip, pattern);
  }
  state.cursor_x = x;
  state.cursor_y = y;
}

void fg_polygon(const int *vertices, int count) {
  Painter p;
  kit::polygon(p, vertices, count, state.clip);
}

void fg_polyfill(const int *vertices, int count) {
  Painter p;
  kit::polyfill(p, vertices, count, state.clip);
}

void fg_circle(int x, int y, int radius) {
  Painter p;
  kit::circle(p, x, y, radius, false, state.clip);
}

void fg_circlef(int x, int y, int radius) {
  Painter p;
  kit::circle(p, x, y, radius, true, state.clip);
}

void fg_ellipse(int x, int y, int horiz, int vert) {
  Painter p;
  kit::ellipse(p, x, y, horiz, vert, false, state.clip);
}

void fg_ellipsef(int x, int y, int horiz, int vert) {
  Painter p;
  kit::ellipse(p, x, y, horiz, vert, true, state.clip);
}

// The fill reads each pixel it looks at through the read map select, four
// reads a pixel; read mode 1's colour compare would answer eight pixels'
// likeness at once, but the rule asks one pixel at a time.
void fg_flood(int x, int y) {
  Painter p;
  kit::flood(p, x, y, false, 0, state.clip);
}

void fg_paint(int x, int y, int border) {
  Painter p;
  kit::flood(p, x, y, true, border, state.clip);
}

// --- images --------------------------------------------------------------------------

void fg_getimage(unsigned char *image, int minx, int maxx, int miny, int maxy) {
  Painter p;
  kit::get_image(p, image, minx, maxx, miny, maxy);
}

void fg_putimage(const unsigned char *image, int minx, int maxx, int miny, int maxy,
                 int transparent) {
  Painter p;
  kit::put_image(p, image, minx, maxx, miny, maxy, transparent, state.clip);
}

void fg_drawimage(const unsigned char *image, int width, int height) {
  Painter p;
  kit::draw_image(p, image, width, height, state.cursor_x, state.cursor_y, state.clip);
}

void fg_locate(int row, int column) {
  start();
  state.text_row = row;
  state.text_column = column;
}

void fg_text(const char *text, int length) {
  Painter p;
  kit::draw_text(p, text, length, state.text_row, state.text_column, state.clip);
}

void fg_print(const char *text, int length) {
  Painter p;
  kit::print(p, text, length, state.cursor_x, state.cursor_y, state.clip);
}

// --- the palette ----------------------------------------------------------------------

void fg_setrgb(int number, int red, int green, int blue) {
  start();
  if (!mode().graphics || !has_dac() || !kit::palette::dac_entry(number)) return;
  dac_write(number, {kit::palette::level(red), kit::palette::level(green),
                     kit::palette::level(blue)});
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

// --- page copies ------------------------------------------------------------------

void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source,
                 int dest) {
  start();
  if (!valid_page(source) || !valid_page(dest)) return;
  Copier c(source, dest);
  kit::transfer(c, minx, maxx, miny, maxy, newx, newy);
}

void fg_save(int minx, int maxx, int miny, int maxy) {
  fg_transfer(minx, maxx, miny, maxy, minx, maxy, state.active, state.hidden);
}

void fg_restore(int minx, int maxx, int miny, int maxy) {
  fg_transfer(minx, maxx, miny, maxy, minx, maxy, state.hidden, state.active);
}

// --- keyboard ------------------------------------------------------------------------

void fg_intkey(unsigned char *key, unsigned char *aux) {
  if (key_waiting()) {
    read_key(key, aux);
    return;
  }
  if (key) *key = 0;
  if (aux) *aux = 0;
}

// INT 16h function 1 answers the keystroke that waits in AX, as function 0
// would, and leaves it in the buffer.
int fg_peekkey(unsigned char *key, unsigned char *aux) {
  dos::Regs r;
  r.ax = 0x0100;
  dos::intr<0x16>(r);
  const bool waits = !r.zero();
  translate(waits ? r.ax : 0, key, aux);
  return waits ? 1 : 0;
}

// INT 16h function 2 answers the shift flags in AL, the byte the keyboard
// interrupt keeps at 0040:0017: bit 0 right Shift, 1 left Shift, 2 Ctrl,
// 3 Alt, and above them the locks and Insert, which the kit leaves out.
int fg_getshift(void) {
  dos::Regs r;
  r.ax = 0x0200;
  dos::intr<0x16>(r);
  return r.ax & 0x0F;
}

void fg_getkey(unsigned char *key, unsigned char *aux) {
  if (!key_waiting()) {
    waiting();
    wait_for_key();
  }
  read_key(key, aux);
}

void fg_waitkey(void) {
  while (key_waiting()) read_key(nullptr, nullptr);
  waiting();
  wait_for_key();
  read_key(nullptr, nullptr);
}

// --- time ----------------------------------------------------------------------------

void fg_waitfor(int count) {
  if (count <= 0) return;
  waiting();
  const uint32_t start_tick = ticks();
  // The tick count moves only in the timer's interrupt, which ends HLT.
  while (ticks_since(start_tick) < uint32_t(count)) idle();
}

// Counts passes of the delay loop over one whole tick: the units a tick
// holds on this machine.
unsigned fg_measure(void) {
  waiting();
  return calibrate();
}

// A pause runs the calibrated delay loop and never halts: it lasts a
// fraction of a tick, and HLT would sleep until the next interrupt, as much
// as a whole tick later.
void fg_stall(unsigned units) {
  if (units == 0) return;
  waiting();
  if (passes_per_unit == 0) calibrate();
  // The tick count's low word never reads one less than now within a pause
  // (that takes an hour), so only the count ends the loop.
  const uint16_t never = uint16_t(dos::peek16(kBiosData, kTickCount) - 1);
  uint32_t passes = units * passes_per_unit;
  if (passes / passes_per_unit != units) passes = 0xFFFFFFFFu;
  delay_loop(passes, never);
}

// --- mouse --------------------------------------------------------------------------------

int fg_mouseini(void) {
  start();
  if (!mouse_vector_set()) return -1;
  uint16_t buttons = 0;
  // Function 0 resets the driver: AX = FFFFh with the number of buttons in
  // BX (FFFFh for two), the pointer hidden.
  if (uint16_t(mouse_call(0, 0, 0, &buttons)) != 0xFFFF) return -1;
  const int xs = mouse_x_shift(), ys = mouse_y_shift();
  mouse_call(7, 0, uint16_t(((max_x() + 1) << xs) - 1));  // horizontal range
  mouse_call(8, 0, uint16_t(((max_y() + 1) << ys) - 1));  // vertical range
  state.mouse_x = (max_x() + 1) / 2;
  state.mouse_y = (max_y() + 1) / 2;
  mouse_call(4, uint16_t(state.mouse_x << xs), uint16_t(state.mouse_y << ys));
  state.mouse_initialised = true;
  state.mouse_shown = false;
  state.changed = true;
  return buttons == 3 ? 3 : 2;
}

void fg_mousemov(int x, int y) {
  if (!state.mouse_initialised) return;
  state.mouse_x = clamp(x, 0, max_x());
  state.mouse_y = clamp(y, 0, max_y());
  mouse_call(4, uint16_t(state.mouse_x << mouse_x_shift()),
             uint16_t(state.mouse_y << mouse_y_shift()));
  state.changed = true;
}

void fg_mousevis(int shown) {
  const bool show = shown != 0;
  if (!state.mouse_initialised || show == state.mouse_shown) return;
  pointer_driver(show);
  state.mouse_shown = show;
  state.changed = true;
}

void fg_mousepos(int16_t *x, int16_t *y, int16_t *buttons) {
  int16_t px = 0, py = 0, pb = 0;
  if (state.mouse_initialised) {
    const int was_x = state.mouse_x, was_y = state.mouse_y;
    uint16_t b = 0;
    mouse_call(3, 0, 0, &b);
    state.mouse_x = clamp(state.mouse_x, 0, max_x());
    state.mouse_y = clamp(state.mouse_y, 0, max_y());
    if (state.mouse_shown && (state.mouse_x != was_x || state.mouse_y != was_y))
      state.changed = true;
    px = int16_t(state.mouse_x);
    py = int16_t(state.mouse_y);
    pb = int16_t(b & 7);
  }
  if (x) *x = px;
  if (y) *y = py;
  if (buttons) *buttons = pb;
}

// The kit gives the driver no event handler in these modes, so there is
// nothing to take back.
void fg_mousefin(void) {}
