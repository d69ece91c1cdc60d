/*
 * Writes GIF files through calls shaped like giflib's, leaving the pixel coding to the platform's
 * image encoder. EGifOpen hangs a Writer on the GifFileType; descriptors, tables and extensions go
 * straight out through the caller's write function. EGifPutLine only collects lines until the last
 * one, when the system codes the image as a GIF file of its own and the coded data is cut out of
 * that and passed on. Calls must therefore come in file order: version, screen, then for an image
 * its extensions, its descriptor and exactly height lines, and at the end EGifCloseFile.
 */
#include "gif_encoder.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// What a file being written keeps between calls.
struct Writer {
  OutputFunc write = nullptr;
  bool gif89 = false;
  // The image whose lines are being taken, and its lines so far.
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  size_t lines = 0;
};

Writer &writer(GifFileType *gif) { return *static_cast<Writer *>(gif->Private); }

// The tests on put throughout need GIF_ERROR to be zero and GIF_OK nonzero. An empty write
// succeeds without troubling the caller's function.
int put(GifFileType *gif, const void *bytes, size_t n) {
  if (n == 0) return GIF_OK;
  const int wrote =
      writer(gif).write(gif, static_cast<const GifByteType *>(bytes), static_cast<int>(n));
  if (wrote != static_cast<int>(n)) {
    gif->Error = E_GIF_ERR_WRITE_FAILED;
    return GIF_ERROR;
  }
  return GIF_OK;
}

// Low byte first, as GIF stores its words: 320 is 0x0140 and goes out as 0x40, 0x01.
int put_word(GifFileType *gif, int value) {
  const GifByteType bytes[2] = {static_cast<GifByteType>(value & 0xFF),
                                static_cast<GifByteType>((value >> 8) & 0xFF)};
  return put(gif, bytes, 2);
}

// A colour table as the file holds it: 2 ** BitsPerPixel entries.
int put_table(GifFileType *gif, const ColorMapObject *map) {
  // Three bytes an entry, so 8 bits give 3 << 8 = 768 bytes. Entries past ColorCount stay black,
  // since a reader expects the full power of two.
  std::vector<GifByteType> table(3u << map->BitsPerPixel, 0);
  for (int i = 0; i < map->ColorCount && i < (1 << map->BitsPerPixel); ++i) {
    table[3 * i] = map->Colors[i].Red;
    table[3 * i + 1] = map->Colors[i].Green;
    table[3 * i + 2] = map->Colors[i].Blue;
  }
  return put(gif, table.data(), table.size());
}

// The LZW-coded pixels of the one image of a GIF file the system encoded:
// its minimum code size and data sub-blocks with their terminator, found
// after the file's header, tables and extensions. False when the file
// holds no whole image.
bool image_data(const std::vector<uint8_t> &file, size_t *from, size_t *to) {
  // The 6-byte signature and the 7-byte screen descriptor. Byte 10 is the descriptor's packed
  // field: its top bit says that a table follows and its low three bits how large, so 7 gives 3 <<
  // 8 = 768 bytes.
  size_t at = 6 + 7;
  if (file.size() < at) return false;
  if (file[10] & 0x80) at += 3u << ((file[10] & 7) + 1);
  // A sub-block is a length byte and that many bytes, and a length of 0 ends the chain. Leaves at
  // just past that 0, or answers false when the file stops before it.
  auto skip_blocks = [&]() {
    while (at < file.size() && file[at] != 0) at += 1 + file[at];
    return ++at <= file.size();
  };
  while (at < file.size()) {
    if (file[at] == 0x21) {  // an extension: its label, then sub-blocks
      at += 2;
      if (!skip_blocks()) return false;
    } else if (file[at] == 0x2C) {
      // The descriptor is 10 bytes with its 0x2C, the packed field last; the check keeps that read
      // inside the file.
      if (at + 10 > file.size()) return false;
      const uint8_t packed = file[at + 9];
      at += 10;
      // The encoder's own table is skipped, as the caller's tables have already gone out with the
      // descriptors.
      if (packed & 0x80) at += 3u << ((packed & 7) + 1);
      *from = at;
      ++at;  // the minimum code size
      if (!skip_blocks()) return false;
      *to = at;
      return true;
    } else {
      return false;
    }
  }
  return false;
}

// Has the system code the image's pixels and writes them.
int put_image_data(GifFileType *gif) {
  Writer &w = writer(gif);
  // Any palette of 256 entries: only the indexes are coded.
  std::vector<uint8_t> grey(3 * 256);
  for (int i = 0; i < 256; ++i) grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = uint8_t(i);
  std::vector<uint8_t> file;
  std::string why;
  size_t from = 0, to = 0;
  if (!kit::platform::encode_image(kit::platform::ImageFile::gif, w.pixels.data(), w.width,
                                   w.height, grey.data(), 256, &file, &why) ||
      !image_data(file, &from, &to)) {
    gif->Error = E_GIF_ERR_ENCODER;
    return GIF_ERROR;
  }
  return put(gif, file.data() + from, to - from);
}

}  // namespace

GifFileType *EGifOpen(void *user, OutputFunc write, int *error) {
  auto *gif = new GifFileType{};
  gif->UserData = user;
  auto *w = new Writer;
  w->write = write;
  gif->Private = w;
  if (error) *error = 0;
  return gif;
}

void EGifSetGifVersion(GifFileType *gif, bool gif89) { writer(gif).gif89 = gif89; }

int EGifPutScreenDesc(GifFileType *gif, int width, int height, int colour_resolution,
                      int background, const ColorMapObject *map) {
  // With an 8-bit map and a resolution of 8 this is 0x80 | 7 | 7 << 4 = 0xF7; without a map the
  // top bit and the table size stay 0.
  const GifByteType packed = static_cast<GifByteType>((map ? 0x80 | (map->BitsPerPixel - 1) : 0) |
                                                      ((colour_resolution - 1) & 7) << 4);
  const GifByteType rest[3] = {packed, static_cast<GifByteType>(background), 0};
  if (!put(gif, writer(gif).gif89 ? "GIF89a" : "GIF87a", 6) || !put_word(gif, width) ||
      !put_word(gif, height) || !put(gif, rest, 3))
    return GIF_ERROR;
  return map ? put_table(gif, map) : GIF_OK;
}

int EGifPutExtensionLeader(GifFileType *gif, int code) {
  const GifByteType leader[2] = {0x21, static_cast<GifByteType>(code)};
  return put(gif, leader, 2);
}

int EGifPutExtensionBlock(GifFileType *gif, int length, const void *data) {
  // One byte holds the count, so length has to be 1 to 255; a 0 would read as the terminator.
  const GifByteType n = static_cast<GifByteType>(length);
  return put(gif, &n, 1) && put(gif, data, static_cast<size_t>(length)) ? GIF_OK : GIF_ERROR;
}

int EGifPutExtensionTrailer(GifFileType *gif) {
  const GifByteType end = 0;
  return put(gif, &end, 1);
}

int EGifPutExtension(GifFileType *gif, int code, int length, const void *data) {
  return EGifPutExtensionLeader(gif, code) && EGifPutExtensionBlock(gif, length, data) &&
                 EGifPutExtensionTrailer(gif)
             ? GIF_OK
             : GIF_ERROR;
}

size_t EGifGCBToExtension(const GraphicsControlBlock *gcb, GifByteType *extension) {
  // Disposal 1 with a transparent colour and no user input packs to 1 << 2 | 1 = 5. The caller's
  // extension must have room for 4 bytes.
  extension[0] = static_cast<GifByteType>(((gcb->DisposalMode & 7) << 2) |
                                          (gcb->UserInputFlag ? 0x02 : 0) |
                                          (gcb->TransparentColor != NO_TRANSPARENT_COLOR ? 1 : 0));
  extension[1] = static_cast<GifByteType>(gcb->DelayTime & 0xFF);
  extension[2] = static_cast<GifByteType>((gcb->DelayTime >> 8) & 0xFF);
  extension[3] = static_cast<GifByteType>(gcb->TransparentColor);
  return 4;
}

int EGifPutImageDesc(GifFileType *gif, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject *map) {
  Writer &w = writer(gif);
  // Lines are coded in the order they come and the descriptor's interlace bit is not set below, so
  // an interlaced image is refused.
  if (width < 1 || height < 1 || interlace) {
    gif->Error = E_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  // The image's own table is kept until the next image, as giflib keeps it.
  if (map) {
    GifFreeMapObject(gif->Image.ColorMap);
    // A copy, so map stays the caller's to free.
    gif->Image.ColorMap = GifMakeMapObject(map->ColorCount, map->Colors);
  } else {
    gif->Image.ColorMap = nullptr;
  }
  gif->Image.Left = left;
  gif->Image.Top = top;
  gif->Image.Width = width;
  gif->Image.Height = height;
  gif->Image.Interlace = false;
  w.width = width;
  w.height = height;
  w.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  w.lines = 0;
  const GifByteType comma = 0x2C;
  const GifByteType packed = map ? static_cast<GifByteType>(0x80 | (map->BitsPerPixel - 1)) : 0;
  if (!put(gif, &comma, 1) || !put_word(gif, left) || !put_word(gif, top) ||
      !put_word(gif, width) || !put_word(gif, height) || !put(gif, &packed, 1))
    return GIF_ERROR;
  return map ? put_table(gif, map) : GIF_OK;
}

int EGifPutLine(GifFileType *gif, GifPixelType *line, int length) {
  Writer &w = writer(gif);
  // Width and height are 0 until EGifPutImageDesc, so a line before the first image is refused
  // here, as is one past the last.
  if (length != w.width || w.lines >= static_cast<size_t>(w.height)) {
    gif->Error = E_GIF_ERR_DATA_TOO_BIG;
    return GIF_ERROR;
  }
  std::memcpy(&w.pixels[w.lines * static_cast<size_t>(w.width)], line, static_cast<size_t>(length));
  // The image's last line: the whole image is coded at once.
  return ++w.lines == static_cast<size_t>(w.height) ? put_image_data(gif) : GIF_OK;
}

int EGifCloseFile(GifFileType *gif, int *error) {
  if (!gif) return GIF_ERROR;
  const GifByteType trailer = 0x3B;
  // The state is freed even when the trailer cannot be written, so gif is gone after either
  // answer, and its error is copied out first.
  const int ok = put(gif, &trailer, 1);
  if (!ok && error) *error = gif->Error;
  GifFreeMapObject(gif->Image.ColorMap);
  delete static_cast<Writer *>(gif->Private);
  delete gif;
  return ok;
}

const char *GifErrorString(int code) {
  switch (code) {
    case E_GIF_ERR_WRITE_FAILED: return "the file could not be written";
    case E_GIF_ERR_DATA_TOO_BIG: return "an image's lines do not fit its size";
    case E_GIF_ERR_NOT_ENOUGH_MEM: return "there is not enough memory";
    case E_GIF_ERR_DISK_IS_FULL: return "the disk is full";
    case E_GIF_ERR_ENCODER: return "the system's GIF encoder could not code an image";
    default: return "the GIF writer failed";
  }
}

ColorMapObject *GifMakeMapObject(int count, const GifColorType *colours) {
  // A count of 16 gives 4 bits and 256 gives 8. 200 stops at 8 bits, which is 256 entries, and
  // gets null; so does 1, because bits starts at 1.
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  if ((1 << bits) != count) return nullptr;  // as giflib: a power of two
  auto *map = new ColorMapObject{count, bits, false, new GifColorType[count]};
  if (colours) std::memcpy(map->Colors, colours, sizeof(GifColorType) * count);
  return map;
}

void GifFreeMapObject(ColorMapObject *map) {
  // EGifCloseFile passes null when the last image had no table of its own.
  if (!map) return;
  delete[] map->Colors;
  delete map;
}
