// PCX files (core/pcx.h) and the nearest-colour map (core/image_file.h):
// what the writer makes reads back the same, the run-length bytes are the
// format's, and every bad file is refused with its own answer before any
// pixel is given.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/image_file.h"
#include "core/pcx.h"

namespace kit {
namespace {

using Bytes = std::vector<uint8_t>;

// Holds a reference, so the bytes it reads must outlive it; a source made on the spot from a named
// vector is fine.
struct MemorySource {
  const Bytes &b;
  // Answers with the number of bytes copied, which falls short where the file ends: of 10 bytes, 5
  // asked for at offset 8 give 2, and an offset of 10 or more gives 0. The check on the offset
  // comes first because the subtraction below it is unsigned and would wrap past the end.
  int read_at(uint32_t offset, uint8_t *to, int n) {
    if (offset >= b.size()) return 0;
    const size_t got = std::min<size_t>(n, b.size() - offset);
    std::memcpy(to, b.data() + offset, got);
    return static_cast<int>(got);
  }
};

// Takes whatever it is given and reports success each time, so a false from the writer's end()
// cannot stem from a failed write here.
struct MemorySink {
  Bytes b;
  bool write(const uint8_t *bytes, int n) {
    b.insert(b.end(), bytes, bytes + n);
    return true;
  }
};

// A palette whose entries all differ.
std::vector<Rgb> test_palette() {
  std::vector<Rgb> p(256);
  // Red alone makes the entries distinct. The blue wraps at 256 (entry 37 has 259 - 256 = 3), so
  // the three components follow different courses and a swapped component or shifted entry shows
  // up.
  for (int i = 0; i < 256; ++i) p[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  return p;
}

// The file the writer makes of width by height pixels given by pixel(x, y).
Bytes write_file(int width, int height, int colours,
                 const std::function<uint8_t(int, int)> &pixel) {
  const std::vector<Rgb> palette = test_palette();
  MemorySink sink;
  auto w = std::make_unique<pcx::Writer<MemorySink>>(sink);
  // The calls go in a fixed order: begin() with the sizes, then one row() for each of the height
  // rows from the top down, then end().
  w->begin(width, height, colours, palette.data());
  std::vector<uint8_t> row(width);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    w->row(row.data());
  }
  // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(w->end());
  return sink.b;
}

// Reads a file whole: its status and, when it reads, its pixels row by row.
image::Status read_file(const Bytes &file, pcx::Image *im, std::vector<uint8_t> *pixels) {
  MemorySource src{file};
  image::Status st = pcx::open(src, static_cast<uint32_t>(file.size()), im);
  if (st != image::kOk) return st;
  auto rows = std::make_unique<pcx::Rows>();
  if ((st = pcx::check_rows(src, *im, *rows)) != image::kOk) return st;
  // check_rows() has been given this same object, so start() must come between it and the first
  // next().
  rows->start(*im);
  for (int y = 0; y < im->height; ++y) {
    EXPECT_TRUE(rows->next(src));
    for (int x = 0; x < im->width; ++x) pixels->push_back(rows->index(x));
  }
  return st;
}

TEST(Pcx, WhatIsWrittenReadsBack) {
  struct Case {
    const char *what;
    int width, height, colours;
    std::function<uint8_t(int, int)> pixel;
  };
  // The cases turn on the run byte, whose top two bits mark it and whose low six hold the count.
  // 0xC5 as a pixel would look like such a byte, so it needs a run of one. 150 pixels of 0xC0
  // exceed a count's 63 and take at least three runs, such as 63 + 63 + 24. In the second case row
  // 1 has no two equal neighbours, while the rows round it change every five pixels.
  const Case cases[] = {
      {"one pixel", 1, 1, 256, [](int, int) { return uint8_t(0xC5); }},
      {"every index, runs and single bytes", 256, 3, 256,
       [](int x, int y) { return uint8_t(y == 1 ? x : (x / 5) * 5); }},
      {"runs longer than 63", 200, 2, 256, [](int x, int) { return uint8_t(x < 150 ? 0xC0 : 3); }},
      {"an odd width, padded to an even row", 7, 4, 256,
       [](int x, int y) { return uint8_t(x * 16 + y); }},
      {"four planes, a width not a multiple of 8", 13, 5, 16,
       [](int x, int y) { return uint8_t((x + 3 * y) & 15); }},
      {"four planes, one colour", 640, 2, 16, [](int, int) { return uint8_t(9); }},
      {"the largest sides", image::kMaxSide, 2, 256, [](int x, int) { return uint8_t(x >> 3); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = write_file(c.width, c.height, c.colours, c.pixel);
    pcx::Image im;
    std::vector<uint8_t> pixels;
    ASSERT_EQ(read_file(file, &im, &pixels), image::kOk);
    EXPECT_EQ(im.width, c.width);
    EXPECT_EQ(im.height, c.height);
    EXPECT_EQ(im.colours, c.colours);
    EXPECT_EQ(im.bytes_per_line % 2, 0);
    const std::vector<Rgb> palette = test_palette();
    // Compares as many entries as the file has colours: 16 for a four-plane file, though the
    // writer was handed a palette of 256.
    for (int i = 0; i < c.colours; ++i) EXPECT_EQ(im.palette[i], palette[i]) << "colour " << i;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(pixels[size_t(y) * c.width + x], c.pixel(x, y)) << x << "," << y;
  }
}

TEST(Pcx, WritesTheFormatsBytes) {
  // 5 5 5 C1h and the row's padding byte: a run of three, C1h as a run of
  // one (a byte with its top bits set must be), and the 0 of the padding.
  const Bytes file = write_file(5, 1, 256, [](int x, int) {
    // The last pixel, 0x3F, has all six count bits set but neither of the top two, so it must
    // stand as itself.
    return uint8_t(x < 3 ? 5 : x == 3 ? 0xC1 : 0x3F);
  });
  // Six bytes of pixels: two for the run of 5s, two for C1h, one for 3Fh and one for the padding.
  // kPaletteSize counts the marker byte ahead of the colours, which is why the marker is found at
  // 128 + 6 = 134.
  ASSERT_EQ(file.size(), size_t(pcx::kHeaderSize + 6 + pcx::kPaletteSize));
  // From byte 4 on come xmin, ymin, xmax and ymax, two bytes each with the low one first. The
  // maxima are inclusive, so a width of 5 is stored as 4 and a height of 1 as 0.
  const Bytes header_start = {0x0A, 5, 1, 8, 0, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), header_start);
  EXPECT_EQ(file[65], 1);  // planes
  EXPECT_EQ(file[66], 6);  // bytes a row: 5 rounded up to even
  const Bytes pixels = {0xC3, 5, 0xC1, 0xC1, 0x3F, 0x00};
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 134), pixels);
  EXPECT_EQ(file[134], pcx::kPaletteMarker);
}

// A file whose pixels' bytes are given as they are, for the decoder's own
// cases: 256 colours, 4 by 2, rows of 4 bytes.
Bytes hand_made(const Bytes &pixels, int width = 4, int height = 2) {
  Bytes f = write_file(width, height, 256, [](int, int) { return uint8_t(0); });
  const size_t palette_at = f.size() - pcx::kPaletteSize;
  Bytes out(f.begin(), f.begin() + pcx::kHeaderSize);
  out.insert(out.end(), pixels.begin(), pixels.end());
  out.insert(out.end(), f.begin() + palette_at, f.end());
  return out;
}

TEST(Pcx, ReadsRunsAsOtherWritersMakeThem) {
  struct Case {
    const char *what;
    Bytes pixels;
    std::vector<uint8_t> expected;
  };
  // 0xC6 is a run of six: four 7s fill row 0 and two carry over into row 1, so the decoder must
  // keep the rest of a run between rows. 0xC0 has a count of zero, yet its value byte 9 is still
  // consumed. 0xC8 covers all eight pixels by itself, and the 0xFF pair after it is not decoded.
  const Case cases[] = {
      {"a run that goes on into the next row", {0xC6, 7, 1, 2}, {7, 7, 7, 7, 7, 7, 1, 2}},
      {"a run of none is no byte", {0xC0, 9, 1, 2, 3, 4, 0xC4, 8}, {1, 2, 3, 4, 8, 8, 8, 8}},
      {"bytes after the last row are left", {0xC8, 1, 0xFF, 0xFF}, {1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pcx::Image im;
    std::vector<uint8_t> pixels;
    ASSERT_EQ(read_file(hand_made(c.pixels), &im, &pixels), image::kOk);
    EXPECT_EQ(pixels, c.expected);
  }
}

TEST(Pcx, RefusesBadFiles) {
  const Bytes good256 = write_file(8, 4, 256, [](int x, int y) { return uint8_t(x * y); });
  const Bytes good16 = write_file(8, 4, 16, [](int x, int y) { return uint8_t(x ^ y); });
  // These helpers take the file by value and return the changed copy, so the good files stay
  // intact for the next case and calls can be nested to change two fields.
  auto set16 = [](Bytes f, int at, int v) {
    f[at] = uint8_t(v);
    f[at + 1] = uint8_t(v >> 8);
    return f;
  };
  auto set8 = [](Bytes f, int at, int v) {
    f[at] = uint8_t(v);
    return f;
  };
  auto cut = [](const Bytes &f, size_t n) { return Bytes(f.begin(), f.begin() + n); };
  struct Case {
    const char *what;
    Bytes file;
    image::Status expected;
  };
  // The index of the palette marker, the first byte after the pixels.
  const size_t pixels_end = good256.size() - pcx::kPaletteSize;
  // Keeps two bytes of pixels and then the whole palette. The palette is still found at the end of
  // the file, so the shortage has to be noticed in the rows, without taking palette bytes for
  // pixels.
  Bytes short_pixels(good256.begin(), good256.begin() + pcx::kHeaderSize + 2);
  short_pixels.insert(short_pixels.end(), good256.begin() + pixels_end, good256.end());
  // The run byte is followed directly by the palette marker, which must not be taken as the run's
  // value.
  Bytes lone_run_byte(good256.begin(), good256.begin() + pcx::kHeaderSize);
  lone_run_byte.push_back(0xC5);
  lone_run_byte.insert(lone_run_byte.end(), good256.begin() + pixels_end, good256.end());
  // Each case spoils one thing and leaves the rest valid, so that the status can be put down to
  // it. Where one change would upset a second rule, both fields are set: xmax 2048 makes the width
  // 2049, and the row length becomes 2050 so that it is not too short for it. The good pictures
  // are 8 by 4, with xmax 7 and ymax 3, so an xmin of 9 or a ymin of 4 already turns the sides
  // round.
  const Case cases[] = {
      {"an empty file", {}, image::kNotImage},
      {"another signature", set8(good256, 0, 0x89), image::kNotImage},
      {"a header cut short", cut(good256, 60), image::kTruncated},
      {"version 3", set8(good256, 1, 3), image::kNotImage},
      {"no run-length encoding", set8(good256, 2, 0), image::kNotImage},
      {"4 bits a pixel in one plane", set8(good256, 3, 4), image::kColours},
      {"8 bits a pixel in three planes", set8(good256, 65, 3), image::kColours},
      {"1 bit a pixel in one plane", set8(set8(good16, 65, 1), 3, 1), image::kColours},
      {"xmax left of xmin", set16(good256, 4, 9), image::kSize},
      {"ymax above ymin", set16(good256, 6, 4), image::kSize},
      {"wider than the largest side", set16(set16(good256, 8, 2048), 66, 2050), image::kSize},
      {"taller than the largest side", set16(good256, 10, 60000), image::kSize},
      {"rows shorter than the width", set16(good256, 66, 7), image::kSize},
      {"rows longer than the decoder holds", set16(good16, 66, 1025), image::kSize},
      {"no palette marker", set8(good256, int(pixels_end), 0x0B), image::kColours},
      {"too short for a palette", cut(good256, 300), image::kTruncated},
      {"pixels cut short", short_pixels, image::kTruncated},
      {"a run byte without its value", lone_run_byte, image::kTruncated},
      {"16 colours cut short", cut(good16, good16.size() - 1), image::kTruncated},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    pcx::Image im;
    std::vector<uint8_t> pixels;
    EXPECT_EQ(read_file(c.file, &im, &pixels), c.expected);
    // Holds because read_file gives no pixel until check_rows() has accepted the whole file.
    EXPECT_TRUE(pixels.empty());
  }
}

TEST(Pcx, FailedReadsAreTruncation) {
  const Bytes file = write_file(8, 4, 256, [](int x, int) { return uint8_t(x); });
  struct Failing {
    const Bytes &b;
    int read_at(uint32_t offset, uint8_t *to, int n) {
      // Fails reads that begin among the pixels and lets those of the header and palette through,
      // so open() succeeds and the error first appears in check_rows(). A negative answer must end
      // as the same status as a file that stops early.
      if (offset >= pcx::kHeaderSize && offset < b.size() - pcx::kPaletteSize) return -1;
      return MemorySource{b}.read_at(offset, to, n);
    }
  } src{file};
  pcx::Image im;
  ASSERT_EQ(pcx::open(src, uint32_t(file.size()), &im), image::kOk);
  auto rows = std::make_unique<pcx::Rows>();
  EXPECT_EQ(pcx::check_rows(src, im, *rows), image::kTruncated);
}

TEST(Pcx, DrawGivesOnlyThePartOnThePage) {
  // A 6 by 5 picture whose index is 10 * row + column, drawn on a page of
  // 4 by 3 from several corners.
  const Bytes file = write_file(6, 5, 256, [](int x, int y) { return uint8_t(10 * y + x); });
  struct Case {
    int x, y;
    int rows, first_y, minx, maxx, first_index;
  };
  // For the corner (-2, -3) the picture's first two columns and three rows are cut off, so the
  // first pixel given is 10 * 3 + 2 = 32, and rows 3 and 4 land on page rows 0 and 1. Where rows
  // is 0 the other expected fields go unused. The last case has a corner at the ends of the int
  // range, where adding the width to x in an int would overflow.
  const Case cases[] = {
      {0, 0, 3, 0, 0, 3, 0},     // cut on the right and below
      {-2, -3, 2, 0, 0, 3, 32},  // from above and the left
      {3, 2, 1, 2, 3, 3, 0},     // one pixel at the corner
      {4, 0, 0, 0, 0, 0, 0},     // right of the page
      {-6, 0, 0, 0, 0, 0, 0},    // left of it
      {0, 3, 0, 0, 0, 0, 0},     // below it
      {2147483647, -2147483647 - 1, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    MemorySource src{file};
    pcx::Image im;
    ASSERT_EQ(pcx::open(src, uint32_t(file.size()), &im), image::kOk);
    auto rows = std::make_unique<pcx::Rows>();
    uint8_t map[256];
    // An identity map, so the indexes handed to the callback are the file's own and can be checked
    // by the 10 * row + column rule.
    for (int i = 0; i < 256; ++i) map[i] = uint8_t(i);
    std::vector<uint8_t> row(image::kMaxSide);
    int calls = 0;
    pcx::draw(src, im, *rows, map, c.x, c.y, 4, 3, row.data(),
              [&](const uint8_t *indexes, int minx, int maxx, int y) {
                EXPECT_GE(minx, 0);
                EXPECT_LE(maxx, 3);
                EXPECT_GE(y, 0);
                EXPECT_LE(y, 2);
                EXPECT_EQ(minx, c.minx);
                EXPECT_EQ(maxx, c.maxx);
                EXPECT_EQ(y, c.first_y + calls);
                // indexes[0] is the pixel shown at minx, not the picture's column 0, and each
                // further call is one picture row down, hence 10 more.
                EXPECT_EQ(indexes[0], c.first_index + 10 * calls);
                ++calls;
              });
    // For a picture wholly off the page this is the check that counts, as the expectations inside
    // the callback do not run.
    EXPECT_EQ(calls, c.rows);
  }
}

TEST(NearestColour, PicksTheClosestAndTheLowerOfTwo) {
  // Entries 1 and 3 are the same red, to force a tie. The two greys fall on either side of the
  // midpoint between black and entry 4: 60 is 40 away from 100 and 60 from 0, so it maps to 4,
  // while 40 is nearer to 0.
  const Rgb shown[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {100, 100, 100}};
  const Rgb file[] = {{250, 10, 5}, {0, 0, 0}, {60, 60, 60}, {40, 40, 40}, {0, 200, 30}};
  uint8_t map[5];
  image::nearest(file, 5, shown, 5, map);
  // The red of entry 3 is entry 1's too: the lower is taken.
  const uint8_t expected[] = {1, 0, 4, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map[i], expected[i]) << "colour " << i;
}

}  // namespace
}  // namespace kit
