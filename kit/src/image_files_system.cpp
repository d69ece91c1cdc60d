// PNG and GIF files read through the system's decoder, and GIF files
// written through the kit's own GIF writer (gif_encoder.h), for a build
// without libpng and giflib (Windows). The kit looks at each file's
// structure itself, so that a bad file gets the answer the libraries give
// on Linux (cut short, too large, no palette, not a picture of the kind),
// and leaves only the pixels to the system: the decoder is handed the first
// picture of a GIF file alone, so that a later frame, broken or not,
// changes nothing, as on Linux, where only the first is read.
#include <cstring>

#include "base/outputs.h"
#include "gif_encoder.h"
#include "image_files.h"
#include "platform/platform.h"

namespace kit::images {

namespace {

uint32_t big_endian32(const uint8_t *b) {
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

int little_endian16(const uint8_t *b) { return b[0] | b[1] << 8; }

bool fits(uint32_t width, uint32_t height) {
  return width <= static_cast<uint32_t>(image::kMaxSide) &&
         height <= static_cast<uint32_t>(image::kMaxSide);
}

image::Status read_whole(const char *path, std::vector<uint8_t> *bytes) {
  InFile in;
  if (image::Status st = in.open(path); st != image::kOk) return st;
  // The decoder takes the file whole: one of 2 GB or more is refused as
  // too large, as one of 4 GB is everywhere.
  if (in.size() > 0x7FFFFFFFu) return image::kSize;
  bytes->resize(in.size());
  if (in.size() > 0 &&
      in.read_at(0, bytes->data(), static_cast<int>(in.size())) != static_cast<int>(in.size()))
    return image::kNoFile;
  return image::kOk;
}

std::vector<Rgb> palette_of(const std::vector<uint8_t> &rgb) {
  std::vector<Rgb> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return colours;
}

// Why the decoder refused a PNG file: cut short where a chunk runs past the
// file's end or the file ends before its closing chunk, else not a picture.
image::Status png_refusal(const std::vector<uint8_t> &b) {
  size_t at = 8;
  while (at + 8 <= b.size()) {
    const size_t length = big_endian32(&b[at]);
    if (length > b.size() || at + 12 + length > b.size()) return image::kTruncated;
    if (std::memcmp(&b[at + 4], "IEND", 4) == 0) return image::kNotImage;
    at += 12 + length;
  }
  return image::kTruncated;
}

image::Status read_png_system(const char *path, Loaded *out) {
  std::vector<uint8_t> b;
  if (image::Status st = read_whole(path, &b); st != image::kOk) return st;
  // The signature and the header's sizes, as the Linux build looks at them.
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return image::kNotImage;
  if (b.size() < 26) return image::kTruncated;
  if (std::memcmp(&b[12], "IHDR", 4) != 0) return image::kNotImage;
  const uint32_t width = big_endian32(&b[16]), height = big_endian32(&b[20]);
  if (width == 0 || height == 0 || !fits(width, height)) return image::kSize;
  const bool indexed = b[25] == 3;
  platform::DecodedImage d;
  std::string why;
  switch (platform::decode_image(platform::ImageFile::png, b.data(), b.size(), &d, &why)) {
    case platform::Decoded::unavailable: return image::kNotInBuild;
    case platform::Decoded::failed: return png_refusal(b);
    case platform::Decoded::ok: break;
  }
  if (d.width != static_cast<int>(width) || d.height != static_cast<int>(height))
    return image::kNotImage;
  Loaded got;
  got.width = d.width;
  got.height = d.height;
  const std::vector<Rgb> colours = palette_of(d.rgb);
  if (indexed) {
    if (colours.empty() || colours.size() > 256) return image::kColours;
    got.palette = colours;
    got.pixels = std::move(d.pixels);
  } else if (!colours.empty()) {
    // A grey or true-colour file the system gave as indexes: its colours.
    got.pixels.reserve(d.pixels.size() * 3);
    for (uint8_t i : d.pixels) {
      const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
      got.pixels.insert(got.pixels.end(), {c.r, c.g, c.b});
    }
  } else {
    got.pixels = std::move(d.pixels);
  }
  *out = std::move(got);
  return image::kOk;
}

// A GIF file's first picture, found by walking its blocks as giflib reads
// them: where its records are, and every answer but the pixels'.
struct GifFirst {
  int width = 0, height = 0, left = 0, top = 0, transparent = -1;
  size_t table = 0, table_size = 0;  // the colours the picture takes: offset and bytes
  size_t image = 0, image_end = 0;   // its descriptor to the end of its data
};

image::Status walk_gif(const std::vector<uint8_t> &b, GifFirst *g) {
  const size_t n = b.size();
  if (n < 13) return image::kTruncated;
  size_t at = 13, global = 0, global_size = 0;
  if (b[10] & 0x80) {
    global = at;
    global_size = 3u << ((b[10] & 7) + 1);
    at += global_size;
    if (at > n) return image::kTruncated;
  }
  if (!fits(static_cast<uint32_t>(little_endian16(&b[6])),
            static_cast<uint32_t>(little_endian16(&b[8]))))
    return image::kSize;
  // Skips sub-blocks from `at` to the one of length 0; false where the file ends first.
  auto skip_blocks = [&](size_t *where) {
    for (;;) {
      if (*where >= n) return false;
      const size_t length = b[*where];
      *where += 1 + length;
      if (length == 0) return true;
    }
  };
  for (;;) {
    if (at >= n) return image::kTruncated;
    const uint8_t type = b[at];
    if (type == 0x3B) return image::kNotImage;  // the trailer: no picture at all
    if (type == 0x21) {
      if (at + 2 > n) return image::kTruncated;
      const uint8_t code = b[at + 1];
      at += 2;
      // A graphic control block whose flag says so names a transparent index.
      if (code == 0xF9 && at < n && b[at] >= 4 && at + 5 <= n && (b[at + 1] & 1))
        g->transparent = b[at + 4];
      if (!skip_blocks(&at)) return image::kTruncated;
      continue;
    }
    if (type != 0x2C) return image::kNotImage;
    g->image = at;
    if (at + 10 > n) return image::kTruncated;
    g->left = little_endian16(&b[at + 1]);
    g->top = little_endian16(&b[at + 3]);
    g->width = little_endian16(&b[at + 5]);
    g->height = little_endian16(&b[at + 7]);
    const uint8_t flags = b[at + 9];
    at += 10;
    g->table = global;
    g->table_size = global_size;
    if (flags & 0x80) {
      g->table = at;
      g->table_size = 3u << ((flags & 7) + 1);
      at += g->table_size;
      if (at > n) return image::kTruncated;
    }
    if (g->width <= 0 || g->height <= 0 ||
        !fits(static_cast<uint32_t>(g->width), static_cast<uint32_t>(g->height)))
      return image::kSize;
    if (g->table_size == 0) return image::kColours;
    ++at;  // the LZW code size
    if (!skip_blocks(&at)) return image::kTruncated;
    g->image_end = at;
    return image::kOk;
  }
}

image::Status read_gif_system(const char *path, Loaded *out) {
  std::vector<uint8_t> b;
  if (image::Status st = read_whole(path, &b); st != image::kOk) return st;
  if (b.size() < 3 || std::memcmp(b.data(), "GIF", 3) != 0) return image::kNotImage;
  if (b.size() < 6) return image::kTruncated;
  GifFirst g;
  if (image::Status st = walk_gif(b, &g); st != image::kOk) return st;
  // The picture alone for the decoder: the header and screen, the global
  // colour table, the picture's records, the trailer.
  const size_t head = 13 + ((b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0);
  std::vector<uint8_t> one(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(head));
  one.insert(one.end(), b.begin() + static_cast<std::ptrdiff_t>(g.image),
             b.begin() + static_cast<std::ptrdiff_t>(g.image_end));
  one.push_back(0x3B);
  platform::DecodedImage d;
  std::string why;
  switch (platform::decode_image(platform::ImageFile::gif, one.data(), one.size(), &d, &why)) {
    case platform::Decoded::unavailable: return image::kNotInBuild;
    case platform::Decoded::failed: return image::kNotImage;
    case platform::Decoded::ok: break;
  }
  if (d.width != g.width || d.height != g.height || d.rgb.empty()) return image::kNotImage;
  Loaded got;
  got.width = g.width;
  got.height = g.height;
  got.left = g.left;
  got.top = g.top;
  got.transparent = g.transparent;
  for (size_t i = 0; i < g.table_size; i += 3)
    got.palette.push_back({b[g.table + i], b[g.table + i + 1], b[g.table + i + 2]});
  got.pixels = std::move(d.pixels);
  *out = std::move(got);
  return image::kOk;
}

int write_gif_bytes(GifFileType *gif, const GifByteType *bytes, int n) {
  FILE *file = static_cast<FILE *>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(n), file));
}

}  // namespace

image::Status read_system(platform::ImageFile kind, const char *path, Loaded *out) {
  return kind == platform::ImageFile::png ? read_png_system(path, out) : read_gif_system(path, out);
}

image::Status write_gif(const std::string &path, const Picture &picture) {
  std::string why;
  outputs::WholeFile file;
  if (!file.open(path, &why)) return image::kWriteFailed;
  int error = 0;
  GifFileType *gif = EGifOpen(file.stream(), write_gif_bytes, &error);
  if (!gif) return image::kWriteFailed;
  // The colour table's size is a power of two: 16 or 256, as the mode's.
  std::vector<GifColorType> colours(static_cast<size_t>(picture.colours));
  for (int i = 0; i < picture.colours; ++i)
    colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  ColorMapObject *map = GifMakeMapObject(picture.colours, colours.data());
  const int w = picture.width, h = picture.height;
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType *>(picture.pixels) + static_cast<size_t>(y) * w,
                     w) == GIF_OK;
  if (map) GifFreeMapObject(map);
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok || !file.commit(&why)) {
    file.discard();
    return image::kWriteFailed;
  }
  return image::kOk;
}

}  // namespace kit::images
