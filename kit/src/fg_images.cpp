// Pictures from files onto the active page, and rectangles of it into files:
// PCX by core/pcx.h's rules in every build, PNG and GIF through
// image_files.h where the build has their libraries.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/outputs.h"
#include "base/png_write.h"
#include "core/image_file.h"
#include "core/pcx.h"
#include "fg.h"
#include "image_files.h"
#include "kit.h"

using kit::Call;
namespace image = kit::image;

// show and save hand an image::Status back as a plain int, so the public codes must match it
// number for number; renumbering either list stops the build here.
static_assert(FG_IMAGE_OK == image::kOk && FG_IMAGE_NOFILE == image::kNoFile &&
              FG_IMAGE_NOTIMAGE == image::kNotImage && FG_IMAGE_COLOURS == image::kColours &&
              FG_IMAGE_SIZE == image::kSize && FG_IMAGE_TRUNCATED == image::kTruncated &&
              FG_IMAGE_NOGRAPHICS == image::kNoGraphics && FG_IMAGE_WRITE == image::kWriteFailed &&
              FG_IMAGE_NOPIXELS == image::kNoPixels && FG_IMAGE_NOTINBUILD == image::kNotInBuild);
static_assert(image::kMaxSide == 2048, "fg.h gives the largest side");

namespace {

// Which page index each of a file's `count` colours draws with: in the
// 256-colour mode, when the flags ask, the colours themselves go into the
// DAC's first entries (6 bits of each 8); otherwise the nearest of the
// colours the page shows.
void colour_map(kit::Adapter &a, const kit::Rgb *colours, int count, int flags, uint8_t *map) {
  // Entries from count up stay 0, so a pixel index beyond the file's palette draws with colour 0
  // instead of an unset byte.
  std::fill(map, map + 256, 0);
  count = std::min(count, 256);
  if ((flags & FG_IMAGE_PALETTE) && a.mode().colours == 256) {
    for (int i = 0; i < count; ++i) {
      // The DAC takes 6 bits a level, so 255 becomes 63 and 128 becomes 32. Entry i now holds the
      // file's colour i, so the map is the identity and no search is needed.
      a.set_rgb(i, colours[i].r >> 2, colours[i].g >> 2, colours[i].b >> 2);
      map[i] = static_cast<uint8_t>(i);
    }
    return;
  }
  image::nearest(colours, count, a.palette(), a.mode().colours, map);
}

int show_pcx(kit::Adapter &a, const char *path, int flags) {
  kit::images::InFile in;
  if (image::Status st = in.open(path); st != image::kOk) return st;
  kit::pcx::Image im;
  if (image::Status st = kit::pcx::open(in, in.size(), &im); st != image::kOk) return st;
  auto rows = std::make_unique<kit::pcx::Rows>();
  // The rows are checked before colour_map may touch the DAC, so a file refused up to here leaves
  // the palette and the page as they were.
  if (image::Status st = kit::pcx::check_rows(in, im, *rows); st != image::kOk) return st;
  uint8_t map[256];
  colour_map(a, im.palette, im.colours, flags, map);
  std::vector<uint8_t> row(image::kMaxSide);
  // Each stretch that draw hands over is put as an image one row high, y being both its top and
  // its bottom. -1 is no index from 0 to 255, so nothing in it counts as transparent.
  kit::pcx::draw(in, im, *rows, map, a.cursor_x(), a.cursor_y(), a.mode().width, a.mode().height,
                 row.data(), [&a](const uint8_t *indexes, int minx, int maxx, int y) {
                   a.put_image(indexes, minx, maxx, y, y, -1);
                 });
  return image::kOk;
}

// A picture read whole, its (left, top) from the cursor: its indexes
// through the colour map, or each colour of a picture without a palette as
// the nearest the page shows. Transparent pixels are left out.
int show_loaded(kit::Adapter &a, const kit::images::Loaded &p, int flags) {
  uint8_t map[256];
  colour_map(a, p.palette.data(), static_cast<int>(p.palette.size()), flags, map);
  // A picture with a palette has one index byte a pixel; without one it has three bytes, red,
  // green and blue.
  const bool indexed = !p.palette.empty();
  // Remembers the answer for a colour already met, so the search through the page's palette runs
  // once however many pixels share it.
  std::unordered_map<uint32_t, uint8_t> nearest;
  const long long x0 = static_cast<long long>(a.cursor_x()) + p.left;
  const long long y0 = static_cast<long long>(a.cursor_y()) + p.top;
  // The first and last columns that fall on the page, in the picture's own coordinates. With x0 =
  // -10, width 100 and max_x 319, c0 is 10 and c1 is min(99, 329) = 99; with x0 = 300, c1 is
  // min(99, 19) = 19. A picture wholly off the page gives c1 < c0.
  const long long c0 = std::max(0LL, -x0), c1 = std::min<long long>(p.width - 1, a.max_x() - x0);
  const long long r0 = std::max(0LL, -y0), r1 = std::min<long long>(p.height - 1, a.max_y() - y0);
  // Held at 0 for a picture off the page, where a negative count would turn into a huge size_t.
  std::vector<uint8_t> row(static_cast<size_t>(std::max(0LL, c1 - c0 + 1)));
  std::vector<bool> drawn(row.size());
  for (long long r = r0; r <= r1 && c0 <= c1; ++r) {
    for (long long c = c0; c <= c1; ++c) {
      const size_t at = static_cast<size_t>(r) * p.width + static_cast<size_t>(c);
      uint8_t &out = row[c - c0];
      if (indexed) {
        drawn[c - c0] = p.pixels[at] != p.transparent;
        out = map[p.pixels[at]];
        continue;
      }
      drawn[c - c0] = true;
      const kit::Rgb rgb{p.pixels[3 * at], p.pixels[3 * at + 1], p.pixels[3 * at + 2]};
      // Packs the colour as 0xRRGGBB: (255, 128, 0) is 0xFF8000, and no two colours share a key.
      const uint32_t key = uint32_t{rgb.r} << 16 | uint32_t{rgb.g} << 8 | rgb.b;
      auto found = nearest.find(key);
      if (found == nearest.end()) {
        image::nearest(&rgb, 1, a.palette(), a.mode().colours, &out);
        nearest.emplace(key, out);
      } else {
        out = found->second;
      }
    }
    // Each stretch of pixels that are drawn, as one row of an image.
    const int y = static_cast<int>(y0 + r);
    for (size_t i = 0; i < row.size();) {
      if (!drawn[i]) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < row.size() && drawn[j]) ++j;
      // row[0] sits at page column x0 + c0. With drawn 1, 1, 0, 1 the first stretch is i = 0, j =
      // 2 and covers two columns, the second is i = 3, j = 4 and covers one.
      const int minx = static_cast<int>(x0 + c0 + static_cast<long long>(i));
      a.put_image(row.data() + i, minx, minx + static_cast<int>(j - i) - 1, y, y, -1);
      i = j;
    }
  }
  return image::kOk;
}

enum class Kind { pcx, png, gif };

// The mode is tested before the file is opened, so outside graphics the answer is kNoGraphics
// whatever the path. A PCX is drawn from its open file, while PNG and GIF are read whole first and
// drawn only when the reader answers kOk.
int show(const char *name, Kind kind, const char *path, int flags) {
  if (kit::ended(name)) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, name);
  c.args(path, flags);
  kit::Adapter &a = k.adapter;
  if (!a.mode().graphics) return c.result(static_cast<int>(image::kNoGraphics));
  if (kind == Kind::pcx) return c.result(show_pcx(a, path, flags));
  kit::images::Loaded picture;
  const image::Status st = kind == Kind::png ? kit::images::read_png(path, &picture)
                                             : kit::images::read_gif(path, &picture);
  return c.result(st != image::kOk ? static_cast<int>(st) : show_loaded(a, picture, flags));
}

// core/pcx.h's sink over a file written whole.
struct FileSink {
  FILE *file;
  bool write(const uint8_t *bytes, int n) {
    return std::fwrite(bytes, 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
  }
};

int save_pcx(const std::string &path, const kit::Picture &p) {
  kit::outputs::WholeFile out;
  std::string why;
  if (!out.open(path, &why)) return image::kWriteFailed;
  FileSink sink{out.stream()};
  auto writer = std::make_unique<kit::pcx::Writer<FileSink>>(sink);
  writer->begin(p.width, p.height, p.colours, p.palette);
  for (int y = 0; y < p.height; ++y) writer->row(p.pixels + static_cast<size_t>(y) * p.width);
  // The answers of begin and row are not looked at above, so end gives the verdict on the coding;
  // commit is reached only when that is good.
  if (!writer->end() || !out.commit(&why)) return image::kWriteFailed;
  return image::kOk;
}

int save(const char *name, Kind kind, const char *path, int minx, int maxx, int miny, int maxy) {
  if (kit::ended(name)) return 0;
  kit::Kit &k = kit::instance();
  Call c(k, name);
  c.args(path, minx, maxx, miny, maxy);
  kit::Adapter &a = k.adapter;
  if (!a.mode().graphics) return c.result(static_cast<int>(image::kNoGraphics));
  // Cuts the rectangle to the page: with max_x 319, columns -5 to 400 become 0 to 319. Corners
  // given the wrong way round are not swapped and end as kNoPixels, like a rectangle wholly off
  // the page.
  minx = std::max(minx, 0);
  maxx = std::min(maxx, a.max_x());
  miny = std::max(miny, 0);
  maxy = std::min(maxy, a.max_y());
  if (minx > maxx || miny > maxy) return c.result(static_cast<int>(image::kNoPixels));
  if (!path || !*path) return c.result(static_cast<int>(image::kWriteFailed));
  kit::Picture p;
  p.width = maxx - minx + 1;
  p.height = maxy - miny + 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(p.width) * p.height);
  a.get_image(pixels.data(), minx, maxx, miny, maxy);
  // p only points into pixels, which therefore has to live until the writer has returned.
  p.pixels = pixels.data();
  p.palette = a.palette();
  p.colours = a.mode().colours;
  switch (kind) {
    case Kind::pcx: return c.result(save_pcx(path, p));
    case Kind::gif: return c.result(static_cast<int>(kit::images::write_gif(path, p)));
    case Kind::png: break;
  }
  std::string why;
  if (kit::write_png(path, {p.pixels, p.width, p.height, p.palette, p.colours}, &why))
    return c.result(static_cast<int>(image::kOk));
  // A build without libpng, or a system without it, says so in its answer.
  const bool no_library = why.find("no PNG") != std::string::npos ||
                          why.find("cannot be loaded") != std::string::npos;
  // The two cases are told apart by the wording of why alone, so a change to those messages would
  // turn kNotInBuild into kWriteFailed.
  return c.result(static_cast<int>(no_library ? image::kNotInBuild : image::kWriteFailed));
}

}  // namespace

int fg_showpcx(const char *path, int flags) { return show("fg_showpcx", Kind::pcx, path, flags); }
int fg_showpng(const char *path, int flags) { return show("fg_showpng", Kind::png, path, flags); }
int fg_showgif(const char *path, int flags) { return show("fg_showgif", Kind::gif, path, flags); }

int fg_savepcx(const char *path, int minx, int maxx, int miny, int maxy) {
  return save("fg_savepcx", Kind::pcx, path, minx, maxx, miny, maxy);
}
int fg_savepng(const char *path, int minx, int maxx, int miny, int maxy) {
  return save("fg_savepng", Kind::png, path, minx, maxx, miny, maxy);
}
int fg_savegif(const char *path, int minx, int maxx, int miny, int maxy) {
  return save("fg_savegif", Kind::gif, path, minx, maxx, miny, maxy);
}
