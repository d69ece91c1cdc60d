// Image files on the PC: PCX files by core/pcx.h's rules, read and written
// through DOS's own file calls (INT 21h), drawn and taken a row at a time
// through the kit's image operations. PNG and GIF files need libraries the
// DOS build does not have.
#include "fg.h"

#include "core/image_file.h"
#include "core/pcx.h"
#include "core/tables.h"
#include "dos.h"
#include "kit_dos.h"

namespace {

namespace image = kit::image;
using kit_dos::state;

uint16_t near_offset(const void *p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

// A file handle of DOS. Every call takes its function in AH and answers
// with the carry flag set on failure (AX then holds DOS's error code).
class DosFile {
 public:
  DosFile() = default;
  ~DosFile() { close(); }
  DosFile(const DosFile &) = delete;
  DosFile &operator=(const DosFile &) = delete;

  // Function 3Dh, open an existing file: AL = 0 for reading, DS:DX the
  // path as a NUL-ended string; AX the handle. A folder, a missing file and
  // a missing folder all fail (access denied, file not found, path not
  // found). Then function 42h, AL = 2, moves the file pointer 0 bytes from
  // the end, which answers the file's length in DX:AX.
  bool open_to_read(const char *path) {
    dos::Regs r;
    r.ax = 0x3D00;
    r.dx = near_offset(path);
    dos::intr<0x21>(r);
    if (r.carry()) return false;
    handle_ = r.ax;
    open_ = true;
    r = dos::Regs();
    r.ax = 0x4202;
    r.bx = handle_;
    dos::intr<0x21>(r);
    if (r.carry()) return false;
    size_ = uint32_t(r.dx) << 16 | r.ax;
    return true;
  }

  // Function 3Ch, create a file (or empty an existing one): CX = 0, no
  // attributes; DS:DX the path; AX the handle.
  bool create(const char *path) {
    dos::Regs r;
    r.ax = 0x3C00;
    r.cx = 0;
    r.dx = near_offset(path);
    dos::intr<0x21>(r);
    if (r.carry()) return false;
    handle_ = r.ax;
    open_ = true;
    return true;
  }

  uint32_t size() const { return size_; }

  // core/pcx.h's source: function 42h, AL = 0, puts the file pointer at
  // CX:DX bytes from the start; function 3Fh reads CX bytes from BX's file
  // into DS:DX and answers how many it read in AX (fewer at the end).
  int read_at(uint32_t offset, uint8_t *to, int n) {
    dos::Regs r;
    r.ax = 0x4200;
    r.bx = handle_;
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    dos::intr<0x21>(r);
    if (r.carry()) return -1;
    r = dos::Regs();
    r.ax = 0x3F00;
    r.bx = handle_;
    r.cx = uint16_t(n);
    r.dx = near_offset(to);
    dos::intr<0x21>(r);
    return r.carry() ? -1 : int(r.ax);
  }

  // core/pcx.h's sink: function 40h writes CX bytes from DS:DX to BX's
  // file and answers how many in AX; fewer than asked means the disk is full.
  bool write(const uint8_t *bytes, int n) {
    dos::Regs r;
    r.ax = 0x4000;
    r.bx = handle_;
    r.cx = uint16_t(n);
    r.dx = near_offset(bytes);
    dos::intr<0x21>(r);
    return !r.carry() && r.ax == uint16_t(n);
  }

  // Function 3Eh closes BX's file, writing what DOS still holds of it;
  // false when that fails.
  bool close() {
    if (!open_) return true;
    open_ = false;
    dos::Regs r;
    r.ax = 0x3E00;
    r.bx = handle_;
    dos::intr<0x21>(r);
    return !r.carry();
  }

 private:
  uint16_t handle_ = 0;
  bool open_ = false;
  uint32_t size_ = 0;
};

// Function 41h deletes the file DS:DX names.
void delete_file(const char *path) {
  dos::Regs r;
  r.ax = 0x4100;
  r.dx = near_offset(path);
  dos::intr<0x21>(r);
}

// The decoder's buffers and a row of indexes, some 7 KB, kept in the
// program's data: the stack shares the one 64 KB segment with it.
kit::pcx::Rows rows;
kit::pcx::Image picture;
uint8_t row[image::kMaxSide];

// The colours the page shows now. In the 256-colour mode the DAC's; in a
// 16-colour mode each palette register picks a DAC entry on a VGA (the
// video BIOS's function 10h, AX = 1007h, reads register BL into BH); an
// EGA's registers cannot be read, so its default colours stand for them.
void shown_colours(kit::Rgb *out, int colours) {
  const kit::AdapterKind card = kit_dos::adapter();
  const bool dac = card == kit::AdapterKind::vga || card == kit::AdapterKind::mcga;
  for (int i = 0; i < colours; ++i) {
    if (!dac) {
      out[i] = kit::kPalette16[i & 15];
      continue;
    }
    int entry = i;
    if (colours == 16) {
      dos::Regs r;
      r.ax = 0x1007;
      r.bx = uint16_t(i);
      dos::intr<0x10>(r);
      entry = r.bx >> 8;
    }
    int16_t red, green, blue;
    fg_getrgb(entry, &red, &green, &blue);
    out[i] = kit::widen(kit::Dac{uint8_t(red), uint8_t(green), uint8_t(blue)});
  }
}

}  // namespace

int fg_showpcx(const char *path, int flags) {
  const kit::ModeInfo &m = kit_dos::mode();
  if (!m.graphics) return image::kNoGraphics;
  DosFile file;
  if (!path || !*path || !file.open_to_read(path)) return image::kNoFile;
  image::Status st = kit::pcx::open(file, file.size(), &picture);
  if (st == image::kOk) st = kit::pcx::check_rows(file, picture, rows);
  if (st != image::kOk) return st;
  // As every build: the file's colours into the DAC in the 256-colour mode
  // when asked, else the nearest of those shown.
  uint8_t map[256] = {};
  if ((flags & FG_IMAGE_PALETTE) && m.colours == 256) {
    for (int i = 0; i < picture.colours; ++i) {
      fg_setrgb(i, picture.palette[i].r >> 2, picture.palette[i].g >> 2, picture.palette[i].b >> 2);
      map[i] = uint8_t(i);
    }
  } else {
    kit::Rgb shown[256];
    shown_colours(shown, m.colours);
    image::nearest(picture.palette, picture.colours, shown, m.colours, map);
  }
  kit::pcx::draw(file, picture, rows, map, state.cursor_x, state.cursor_y, m.width, m.height, row,
                 [](const uint8_t *indexes, int minx, int maxx, int y) {
                   fg_putimage(indexes, minx, maxx, y, y, -1);
                 });
  return image::kOk;
}

int fg_savepcx(const char *path, int minx, int maxx, int miny, int maxy) {
  const kit::ModeInfo &m = kit_dos::mode();
  if (!m.graphics) return image::kNoGraphics;
  if (minx < 0) minx = 0;
  if (maxx > m.width - 1) maxx = m.width - 1;
  if (miny < 0) miny = 0;
  if (maxy > m.height - 1) maxy = m.height - 1;
  if (minx > maxx || miny > maxy) return image::kNoPixels;
  DosFile file;
  if (!path || !*path || !file.create(path)) return image::kWriteFailed;
  kit::Rgb shown[256];
  shown_colours(shown, m.colours);
  kit::pcx::Writer<DosFile> writer(file);
  writer.begin(maxx - minx + 1, maxy - miny + 1, m.colours, shown);
  for (int y = miny; y <= maxy; ++y) {
    fg_getimage(row, minx, maxx, y, y);
    writer.row(row);
  }
  const bool written = writer.end();
  if (!file.close() || !written) {
    // A file cut short would pass for a picture until something read it.
    delete_file(path);
    return image::kWriteFailed;
  }
  return image::kOk;
}

int fg_showpng(const char *, int) { return image::kNotInBuild; }
int fg_showgif(const char *, int) { return image::kNotInBuild; }
int fg_savepng(const char *, int, int, int, int) { return image::kNotInBuild; }
int fg_savegif(const char *, int, int, int, int) { return image::kNotInBuild; }
