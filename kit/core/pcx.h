// PCX files, the run-length picture format of the PC's paint programs,
// read and written row by row with fixed buffers, so that the DOS build
// uses the same code as every other: no heap, no library.
//
// The kit reads and writes version 5 files in two colour forms:
//   - 8 bits a pixel in one plane, 256 colours, whose palette follows the
//     pixels at the end of the file: a byte 0Ch and 768 bytes of red, green
//     and blue, 8 bits each;
//   - 1 bit a pixel in 4 planes, 16 colours, each row's bytes plane by plane
//     (bit 7 the leftmost pixel, plane 0 the lowest bit of its index), the
//     palette in the header's 48 bytes.
// The header is 128 bytes of little-endian 16-bit numbers:
//   0 0Ah   1 version   2 encoding (1: run-length)   3 bits a pixel
//   4 xmin  6 ymin  8 xmax  10 ymax (inclusive)   12, 14 dots an inch
//   16..63 the 16-colour palette   65 planes   66 bytes a plane's row
//   68 palette kind (1: colour)   70, 72 the screen's size   74..127 zero
// A byte of the pixels whose top two bits are set is a run: its low 6 bits
// count the copies of the byte after it; any other byte stands for itself.
//
// A file is read through a source with one member,
//   int read_at(uint32_t offset, uint8_t *to, int n);
// which gives up to n bytes from `offset` on and answers how many (0 at the
// end, below 0 on a failure), and written through a sink with
//   bool write(const uint8_t *bytes, int n);
// false when not all of them could be written.
#ifndef KIT_CORE_PCX_H
#define KIT_CORE_PCX_H

#include <stdint.h>

#include "core/image_file.h"
#include "core/types.h"

namespace kit::pcx {

inline constexpr int kHeaderSize = 128;
inline constexpr int kPaletteSize = 1 + 768;  // the 0Ch marker and 256 colours
inline constexpr uint8_t kPaletteMarker = 0x0C;
// The most bytes one row of all planes may take: the decoder's row buffer.
inline constexpr int kLineBytes = 2 * image::kMaxSide;

// What the header says, checked, and the file's palette.
struct Image {
  int width = 0, height = 0;
  int planes = 0;           // 1 (8 bits a pixel) or 4 (1 bit a pixel)
  int bytes_per_line = 0;   // of one plane
  int colours = 0;          // 256 or 16
  uint32_t pixels_end = 0;  // where the pixels' bytes end: the palette's marker, or the file's end
  Rgb palette[256] = {};
};

inline int u16_at(const uint8_t *b, int at) { return b[at] | b[at + 1] << 8; }

// The header's checks, in the order the answer tells them apart: the kind
// of file, its colour form, its sizes. `size` is the file's length.
inline image::Status parse_header(const uint8_t *h, uint32_t size, Image *im) {
  if (size < 1 || h[0] != 0x0A) return image::kNotImage;
  if (size < static_cast<uint32_t>(kHeaderSize)) return image::kTruncated;
  if (h[1] != 5 || h[2] != 1) return image::kNotImage;
  const int bits = h[3], planes = h[65];
  if (bits == 8 && planes == 1) im->colours = 256;
  else if (bits == 1 && planes == 4) im->colours = 16;
  else return image::kColours;
  im->planes = planes;
  const int xmin = u16_at(h, 4), ymin = u16_at(h, 6), xmax = u16_at(h, 8), ymax = u16_at(h, 10);
  if (xmax < xmin || ymax < ymin) return image::kSize;
  im->width = xmax - xmin + 1;
  im->height = ymax - ymin + 1;
  if (im->width > image::kMaxSide || im->height > image::kMaxSide) return image::kSize;
  im->bytes_per_line = u16_at(h, 66);
  const int needed = planes == 1 ? im->width : (im->width + 7) / 8;
  if (im->bytes_per_line < needed || im->bytes_per_line * planes > kLineBytes) return image::kSize;
  if (im->colours == 16) {
    for (int i = 0; i < 16; ++i) im->palette[i] = {h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]};
    im->pixels_end = size;
  } else {
    if (size < static_cast<uint32_t>(kHeaderSize + kPaletteSize)) return image::kTruncated;
    im->pixels_end = size - kPaletteSize;
  }
  return image::kOk;
}

// Reads the header and the palette of a file of `size` bytes.
template <class Source>
image::Status open(Source &s, uint32_t size, Image *im) {
  uint8_t h[kHeaderSize] = {};
  const int want = size < static_cast<uint32_t>(kHeaderSize) ? static_cast<int>(size) : kHeaderSize;
  if (want > 0 && s.read_at(0, h, want) != want) return image::kTruncated;
  const image::Status st = parse_header(h, size, im);
  if (st != image::kOk || im->colours != 256) return st;
  uint8_t p[kPaletteSize];
  if (s.read_at(im->pixels_end, p, kPaletteSize) != kPaletteSize) return image::kTruncated;
  if (p[0] != kPaletteMarker) return image::kColours;
  for (int i = 0; i < 256; ++i) im->palette[i] = {p[1 + 3 * i], p[2 + 3 * i], p[3 + 3 * i]};
  return image::kOk;
}

// The pixels, one row at a time from the top. A run may go on into the
// next row (some writers let it), so its rest is carried over. It holds a
// row of every plane and a buffer of the file, some 4.5 KB: the DOS kit
// keeps one in its data rather than on its stack.
class Rows {
 public:
  Rows() = default;
  Rows(const Rows &) = delete;
  Rows &operator=(const Rows &) = delete;

  // Back to the first row of a file whose header `im` holds.
  void start(const Image &im) {
    im_ = &im;
    at_ = kHeaderSize;
    have_ = next_ = run_ = 0;
  }

  // Decodes the next row; false when the pixels' bytes end before it does.
  template <class Source>
  bool next(Source &s) {
    const int n = im_->bytes_per_line * im_->planes;
    int i = 0;
    while (i < n) {
      if (run_ == 0) {
        int b = byte(s);
        if (b < 0) return false;
        if ((b & 0xC0) == 0xC0) {
          run_ = b & 0x3F;  // a run of none stands for no byte at all
          if ((b = byte(s)) < 0) return false;
        } else {
          run_ = 1;
        }
        value_ = static_cast<uint8_t>(b);
        continue;
      }
      line_[i++] = value_;
      --run_;
    }
    return true;
  }

  // The palette index of pixel x (0 to width - 1) of the row decoded last.
  uint8_t index(int x) const {
    if (im_->planes == 1) return line_[x];
    const int bpl = im_->bytes_per_line, bit = 7 - (x & 7);
    uint8_t v = 0;
    for (int p = 0; p < 4; ++p)
      v |= static_cast<uint8_t>((line_[p * bpl + (x >> 3)] >> bit & 1) << p);
    return v;
  }

 private:
  // The next byte of the pixels, or -1 at their end (or a failed read).
  template <class Source>
  int byte(Source &s) {
    if (next_ == have_) {
      if (at_ >= im_->pixels_end) return -1;
      const uint32_t left = im_->pixels_end - at_;
      const int want = left < sizeof buffer_ ? static_cast<int>(left)
                                             : static_cast<int>(sizeof buffer_);
      const int got = s.read_at(at_, buffer_, want);
      if (got <= 0) return -1;
      at_ += static_cast<uint32_t>(got);
      have_ = got;
      next_ = 0;
    }
    return buffer_[next_++];
  }

  const Image *im_ = nullptr;
  uint32_t at_ = kHeaderSize;  // the file offset the buffer's next read starts at
  uint8_t buffer_[512];
  int have_ = 0, next_ = 0;
  int run_ = 0;  // copies of value_ still to come
  uint8_t value_ = 0;
  uint8_t line_[kLineBytes];
};

// Whether every row's bytes are in the file: a file cut short is refused
// before anything is drawn.
template <class Source>
image::Status check_rows(Source &s, const Image &im, Rows &rows) {
  rows.start(im);
  for (int y = 0; y < im.height; ++y)
    if (!rows.next(s)) return image::kTruncated;
  return image::kOk;
}

// Draws a checked file's pixels with its top-left corner at (x, y) on a
// page of page_width by page_height, each index through `map`: each row's
// part on the page becomes one call put_row(indexes, minx, maxx, y) with
// minx..maxx on the page and `row` (kMaxSide bytes) holding its indexes;
// what lies off the page is never given. The rows below the page's last
// are not even decoded.
template <class Source, class PutRow>
void draw(Source &s, const Image &im, Rows &rows, const uint8_t *map, int x, int y, int page_width,
          int page_height, uint8_t *row, PutRow &&put_row) {
  const long long c0 = x < 0 ? -static_cast<long long>(x) : 0;
  const long long c1 = static_cast<long long>(page_width) - 1 - x < im.width - 1
                           ? static_cast<long long>(page_width) - 1 - x
                           : im.width - 1;
  if (c0 > c1) return;
  rows.start(im);
  for (int r = 0; r < im.height; ++r) {
    const long long py = static_cast<long long>(y) + r;
    if (py >= page_height || !rows.next(s)) return;
    if (py < 0) continue;
    for (long long c = c0; c <= c1; ++c) row[c - c0] = map[rows.index(static_cast<int>(c))];
    put_row(row, static_cast<int>(x + c0), static_cast<int>(x + c1), static_cast<int>(py));
  }
}

// Writes a file through a sink, a row at a time: begin(), height rows, end().
template <class Sink>
class Writer {
 public:
  explicit Writer(Sink &s) : s_(s) {}
  Writer(const Writer &) = delete;
  Writer &operator=(const Writer &) = delete;

  // A picture of width by height pixels (1 to kMaxSide each) in `colours`
  // colours (256: 8 bits a pixel; 16: 4 planes) from `palette`.
  void begin(int width, int height, int colours, const Rgb *palette) {
    width_ = width;
    colours_ = colours;
    palette_ = palette;
    planes_ = colours == 256 ? 1 : 4;
    // Each plane's row is an even number of bytes, as readers expect.
    const int bytes = planes_ == 1 ? width : (width + 7) / 8;
    bpl_ = bytes + (bytes & 1);
    uint8_t h[kHeaderSize] = {};
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<uint8_t>(planes_ == 1 ? 8 : 1);
    put16(h, 8, width - 1);
    put16(h, 10, height - 1);
    put16(h, 12, 72);
    put16(h, 14, 72);
    for (int i = 0; i < 16 && i < colours; ++i) {
      h[16 + 3 * i] = palette[i].r;
      h[17 + 3 * i] = palette[i].g;
      h[18 + 3 * i] = palette[i].b;
    }
    h[65] = static_cast<uint8_t>(planes_);
    put16(h, 66, bpl_);
    put16(h, 68, 1);
    put16(h, 70, width);
    put16(h, 72, height);
    bytes_out(h, kHeaderSize);
  }

  // One row of `width` palette indexes, the top row first.
  void row(const uint8_t *indexes) {
    for (int p = 0; p < planes_; ++p) {
      int i = 0;
      while (i < bpl_) {
        const uint8_t v = plane_byte(indexes, p, i);
        int n = 1;
        while (n < 63 && i + n < bpl_ && plane_byte(indexes, p, i + n) == v) ++n;
        if (n > 1 || (v & 0xC0) == 0xC0) put(static_cast<uint8_t>(0xC0 | n));
        put(v);
        i += n;
      }
    }
  }

  // The palette of a 256-colour file, and what is left in the buffer;
  // false when any write failed.
  bool end() {
    if (colours_ == 256) {
      put(kPaletteMarker);
      for (int i = 0; i < 256; ++i) {
        put(palette_[i].r);
        put(palette_[i].g);
        put(palette_[i].b);
      }
    }
    flush();
    return ok_;
  }

 private:
  static void put16(uint8_t *h, int at, int v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Byte i of plane p's row: the pixel itself, or eight pixels' bits of
  // the plane; past the row's end, 0.
  uint8_t plane_byte(const uint8_t *indexes, int p, int i) const {
    if (planes_ == 1) return i < width_ ? indexes[i] : 0;
    uint8_t b = 0;
    for (int k = 0; k < 8; ++k) {
      const int x = i * 8 + k;
      if (x < width_ && (indexes[x] >> p & 1)) b |= static_cast<uint8_t>(0x80 >> k);
    }
    return b;
  }
  void put(uint8_t b) {
    if (used_ == static_cast<int>(sizeof buffer_)) flush();
    buffer_[used_++] = b;
  }
  void bytes_out(const uint8_t *b, int n) {
    for (int i = 0; i < n; ++i) put(b[i]);
  }
  void flush() {
    if (used_ > 0 && ok_) ok_ = s_.write(buffer_, used_);
    used_ = 0;
  }

  Sink &s_;
  int width_ = 0, colours_ = 0, planes_ = 0, bpl_ = 0;
  const Rgb *palette_ = nullptr;
  uint8_t buffer_[512];
  int used_ = 0;
  bool ok_ = true;
};

}  // namespace kit::pcx

#endif
