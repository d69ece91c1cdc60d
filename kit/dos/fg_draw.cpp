// The DOS kit's drawing: the policies that make core/draw.h's rules draw
// straight into video memory, and the fg_ operations that draw, from points
// to fills, images and text, and copy between pages.
#include "fg.h"

#include "core/draw.h"
#include "core/shapes.h"
#include "dos.h"
#include "kit_dos.h"
#include "vga.h"

namespace kit_dos {

namespace {

uint16_t planar_offset(int page, int x, int y) {
  return kit_dos::planar_offset(mode(), page, x, y);
}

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

  const kit::ModeInfo &mode() const { return kit_dos::mode(); }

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
      if (end_byte > first_byte)
        dos::fill8(seg, uint16_t(first_byte), 0, uint16_t(end_byte - first_byte));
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

  const kit::ModeInfo &mode() const { return kit_dos::mode(); }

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

}  // namespace

}  // namespace kit_dos

using namespace kit_dos;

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

// --- images --------------------------------------------------------------------------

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

// Text uses the kit's own 8x8 font (core/font8x8.h), the one every build
// draws with. The video BIOS has an 8x8 font of its own (function 11h/30h
// gives its address), but its glyphs differ from one BIOS maker to the
// next, and the programs must look the same on every machine and in every
// build.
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

// --- page copies ------------------------------------------------------------------

void fg_transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source, int dest) {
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
