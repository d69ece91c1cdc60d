#include "gif_recorder.h"

#ifdef KIT_GIF_SYSTEM
#include "gif_encoder.h"
#elif !defined(KIT_NO_GIF)
#include <gif_lib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/loaded_library.h"
#include "base/printable.h"

#ifndef KIT_GIF_SONAME
#define KIT_GIF_SONAME "libgif.so.7"
#endif

namespace kit::record {

namespace {

#ifndef KIT_NO_GIF
// The giflib functions the recorder calls, loaded with the first recording.
// clang-format off
#define KIT_GIF_CALLS(X)                                                                   \
  X(EGifOpen) X(EGifSetGifVersion) X(EGifPutScreenDesc) X(EGifPutExtensionLeader)          \
  X(EGifPutExtensionBlock) X(EGifPutExtensionTrailer) X(EGifGCBToExtension)               \
  X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine) X(EGifCloseFile) X(GifErrorString) \
  X(GifMakeMapObject) X(GifFreeMapObject)
// clang-format on
struct GifCalls {
  KIT_GIF_CALLS(KIT_LIBRARY_FIELD)
};

#ifdef KIT_GIF_SYSTEM
// Without giflib, its calls as gif_encoder.h writes them, in this program.
#define KIT_GIF_SYSTEM_CALL(name) &::name,
const GifCalls g_gif_encoder{KIT_GIF_CALLS(KIT_GIF_SYSTEM_CALL)};
#else
bool look_up_gif(void *library, GifCalls *calls) { return KIT_GIF_CALLS(KIT_LIBRARY_LOOK_UP) true; }

LoadedLibrary<GifCalls> g_libgif(KIT_GIF_SONAME, look_up_gif);
#endif
const GifCalls *g_gif = nullptr;  // set before the first recorder is made
const GifCalls &giflib() { return *g_gif; }

constexpr Nanos kCentisecond = 10'000'000;

// Viewers, web browsers among them, show a frame that lasts 0 or 1
// hundredths of a second for a tenth, which would slow a fast scroll down
// tenfold. So every frame lasts at least 2; changes closer together than
// that show as the latest of them, and the time is kept exactly.
constexpr int64_t kShortestFrame = 2;

// A GIF frame's delay is 16 bits of hundredths.
constexpr int64_t kLongestDelay = 65535;

// Times on the recording's grid of hundredths, rounded to the nearest.
int64_t centiseconds(Nanos t) { return (std::max<Nanos>(t, 0) + kCentisecond / 2) / kCentisecond; }

// Why the last write failed: giflib says only that one did, and errno may
// have changed before the recorder hears of it.
int g_write_errno = 0;

int put_bytes(GifFileType *gif, const GifByteType *bytes, int count) {
  FILE *file = static_cast<FILE *>(gif->UserData);
  const size_t n = std::fwrite(bytes, 1, static_cast<size_t>(count), file);
  if (n < static_cast<size_t>(count)) g_write_errno = errno ? errno : EIO;
  return static_cast<int>(n);
}

// What a giflib error code means: for a failed write, the system's reason
// (a full disk, say).
std::string gif_error(int code) {
  const bool write = code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL;
  return write && g_write_errno ? std::strerror(g_write_errno) : giflib().GifErrorString(code);
}

// The first and the last column at which two rows of w bytes differ, which
// they must somewhere; eight bytes at a time through the equal stretches
// (a recording's rows are mostly the same margins and backdrop).
bool same8(const uint8_t *a, const uint8_t *b) {
  uint64_t p, q;
  std::memcpy(&p, a, 8);
  std::memcpy(&q, b, 8);
  return p == q;
}
int first_difference(const uint8_t *a, const uint8_t *b, int w) {
  int x = 0;
  while (x + 8 <= w && same8(a + x, b + x)) x += 8;
  while (a[x] == b[x]) ++x;
  return x;
}
int last_difference(const uint8_t *a, const uint8_t *b, int w) {
  int x = w - 1;
  while (x >= 7 && same8(a + x - 7, b + x - 7)) x -= 8;
  while (a[x] == b[x]) --x;
  return x;
}

// A giflib colour map of the table, padded with black to a power of two.
ColorMapObject *colour_map(const std::vector<Rgb> &colours) {
  int size = 2;
  while (size < static_cast<int>(colours.size())) size *= 2;
  std::vector<GifColorType> entries(size, GifColorType{0, 0, 0});
  for (size_t i = 0; i < colours.size(); ++i)
    entries[i] = {colours[i].r, colours[i].g, colours[i].b};
  return giflib().GifMakeMapObject(size, entries.data());
}

#endif

}  // namespace

#ifndef KIT_NO_GIF
// --- the recorder ----------------------------------------------------------------

std::unique_ptr<GifRecorder> GifRecorder::create(const std::string &path, Shape shape,
                                                 Scaling scaling, std::string *error) {
  std::string why;
#ifdef KIT_GIF_SYSTEM
  g_gif = &g_gif_encoder;
#else
  if (!g_gif && !(g_gif = g_libgif.load(&why))) {
    *error = printable(path) + ": " + why;
    return nullptr;
  }
#endif
  std::unique_ptr<GifRecorder> r(new GifRecorder(path, shape, scaling));
  if (!r->open(error)) return nullptr;
  return r;
}

GifRecorder::GifRecorder(std::string path, Shape shape, Scaling scaling)
    : path_(std::move(path)), screen_(shape, scaling) {}

bool GifRecorder::open(std::string *error) {
  std::string why;
  if (!file_.open(path_, &why)) {
    *error = printable(path_) + ": " + why;
    return false;
  }
  int err = 0;
  gif_ = giflib().EGifOpen(file_.stream(), put_bytes, &err);
  if (!gif_) fail(gif_error(err));
  return true;
}

GifRecorder::~GifRecorder() {
  std::string ignored;
  if (file_.stream()) finish(0, &ignored);
}

void GifRecorder::fail(const std::string &what) {
  if (error_.empty()) error_ = printable(path_) + ": " + what;
}

void GifRecorder::start() {
  started_ = true;
  auto *gif = static_cast<GifFileType *>(gif_);
  if (!gif) return;
  giflib().EGifSetGifVersion(gif, true);
  global_colours_ = screen_.colours();
  // Blends that come later join the global table when it has room for
  // them and can be written again at the end (a file, not a pipe): so it
  // takes all 256 entries, after the "GIF89a" and the screen descriptor.
  std::vector<Rgb> table = global_colours_;
  if (screen_.blends() && !file_.temp_path().empty()) {
    table.resize(256, Rgb{0, 0, 0});
    global_at_ = std::ftell(file_.stream());
    if (global_at_ >= 0) global_at_ += 6 + 7;
  }
  global_room_ = global_at_ >= 0 ? 256 : static_cast<int>(global_colours_.size());
  ColorMapObject *map = colour_map(table);
  const bool ok = map && giflib().EGifPutScreenDesc(gif, screen_.width(), screen_.height(), 8, 0,
                                                    map) == GIF_OK;
  giflib().GifFreeMapObject(map);
  // The looping extension: the picture plays over and over, as a screen
  // left running would.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (!ok || giflib().EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      giflib().EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) != GIF_OK ||
      giflib().EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      giflib().EGifPutExtensionTrailer(gif) != GIF_OK)
    fail(gif_error(gif->Error));
  // Taken unfilled: the first frame is the whole screen and fills it.
  shown_.reset(new uint8_t[screen_.pixels().size()]);
}

void GifRecorder::sample(const Picture &pic, Nanos t) {
  if (!error_.empty() || !file_.stream()) return;
  const int64_t now = centiseconds(t);
  if (!pic.pixels || pic.width < 1 || pic.height < 1) {
    // No graphics mode: the frame on screen ends here.
    if (held_) write_held(now);
    held_ = false;
    return;
  }
  const bool changed = screen_.update(pic);
  if (!started_) start();
  if (!held_) {  // the first picture, or the first after a text mode
    held_ = true;
    held_from_ = now;
    held_pixels_ = screen_.pixels();
    held_colours_ = screen_.colours();
    dirty_first_ = 0;
    dirty_last_ = screen_.height() - 1;
    return;
  }
  if (!changed) return;
  // A change at least the shortest frame after the held one began ends it;
  // one sooner replaces what it shows.
  if (now - held_from_ >= kShortestFrame) {
    write_held(now);
    held_from_ = now;
  }
  // The held frame becomes the screen again: the part that changed.
  const frame::Rows rows = screen_.changed_rows();
  const frame::Columns columns = screen_.changed_columns();
  const size_t w = static_cast<size_t>(screen_.width());
  for (int y = rows.first; y <= rows.last; ++y) {
    const size_t at = y * w + columns.first;
    std::memcpy(&held_pixels_[at], &screen_.pixels()[at], columns.end - columns.first);
  }
  held_colours_ = screen_.colours();
  if (dirty_first_ > dirty_last_) {
    dirty_first_ = rows.first;
    dirty_last_ = rows.last;
  } else {
    dirty_first_ = std::min(dirty_first_, rows.first);
    dirty_last_ = std::max(dirty_last_, rows.last);
  }
}

void GifRecorder::write_held(int64_t until_cs) {
  int64_t delay = std::max(until_cs - held_from_, kShortestFrame);
  written_cs_ += delay;
  bool first = true;
  // A frame longer than a GIF delay holds continues in frames that change nothing.
  while (delay > 0 && error_.empty()) {
    const int part = static_cast<int>(std::min(delay, kLongestDelay));
    write_frame(part, first);
    first = false;
    delay -= part;
  }
}

void GifRecorder::write_frame(int delay_cs, bool content) {
  auto *gif = static_cast<GifFileType *>(gif_);
  if (!gif || !error_.empty()) return;
  const int w = screen_.width(), h = screen_.height();
  // The part that differs from what the frames so far show: all of it for
  // the first frame and after a change of colours (the same indexes stand
  // for other colours everywhere), else the rectangle around the changes.
  int left = 0, top = 0, right = w - 1, bottom = h - 1;
  // A table that only adds entries keeps the indexes' meaning.
  auto extends = [](const std::vector<Rgb> &longer, const std::vector<Rgb> &shorter) {
    return longer.size() >= shorter.size() &&
           std::equal(shorter.begin(), shorter.end(), longer.begin());
  };
  const bool whole = frames_written_ == 0 || !extends(held_colours_, shown_colours_);
  if (!whole) {
    left = w, top = h, right = -1, bottom = -1;
    if (content)
      for (int y = std::max(dirty_first_, 0); y <= std::min(dirty_last_, h - 1); ++y) {
        const uint8_t *a = &held_pixels_[static_cast<size_t>(y) * w];
        const uint8_t *b = &shown_[static_cast<size_t>(y) * w];
        if (std::memcmp(a, b, w) == 0) continue;
        const int x0 = first_difference(a, b, w), x1 = last_difference(a, b, w);
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = y;
      }
    if (right < 0) left = top = right = bottom = 0;  // nothing changed: one pixel as it is
  }
  dirty_first_ = 0;
  dirty_last_ = -1;

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame builds on the one before
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  giflib().EGifGCBToExtension(&gcb, extension);
  if (held_colours_.size() <= static_cast<size_t>(global_room_) &&
      extends(held_colours_, global_colours_))
    global_colours_ = held_colours_;  // finish() writes the table as it has grown
  ColorMapObject *local = held_colours_ == global_colours_ ? nullptr : colour_map(held_colours_);
  // giflib keeps a copy of a frame's own colour table until the next frame,
  // and forgets it without freeing it when that one has none; so it is
  // freed here first.
  if (!local && gif->Image.ColorMap) {
    giflib().GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  const int fw = right - left + 1;
  bool ok = giflib().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) ==
                GIF_OK &&
            giflib().EGifPutImageDesc(gif, left, top, fw, bottom - top + 1, false, local) == GIF_OK;
  giflib().GifFreeMapObject(local);
  // giflib masks the line it is given in place, so it gets a copy.
  std::vector<GifPixelType> line(fw);
  for (int y = top; ok && y <= bottom; ++y) {
    const uint8_t *src = &held_pixels_[static_cast<size_t>(y) * w + left];
    std::copy(src, src + fw, line.begin());
    ok = giflib().EGifPutLine(gif, line.data(), fw) == GIF_OK;
    std::memcpy(&shown_[static_cast<size_t>(y) * w + left], src, fw);
  }
  if (!ok) fail(gif_error(gif->Error));
  shown_colours_ = held_colours_;
  ++frames_written_;
}

bool GifRecorder::finish(Nanos t, std::string *error) {
  if (!file_.stream()) return error_.empty();
  auto *gif = static_cast<GifFileType *>(gif_);
  if (held_) write_held(centiseconds(t));
  held_ = false;
  int err = 0;
  if (!started_) {
    // Nothing was shown: a GIF without an image is no picture, so no file
    // is written (and an older one of the name stays).
    if (gif) giflib().EGifCloseFile(gif, &err);
    gif_ = nullptr;
    file_.discard();
  } else {
    if (gif && giflib().EGifCloseFile(gif, &err) != GIF_OK) fail(gif_error(err));
    gif_ = nullptr;
    if (error_.empty() && global_at_ >= 0) {
      // The global table as it has grown, padded as it was declared.
      std::vector<uint8_t> table(3 * 256, 0);
      for (size_t i = 0; i < global_colours_.size() && i < 256; ++i) {
        table[3 * i] = global_colours_[i].r;
        table[3 * i + 1] = global_colours_[i].g;
        table[3 * i + 2] = global_colours_[i].b;
      }
      FILE *f = file_.stream();
      if (std::fseek(f, global_at_, SEEK_SET) != 0 ||
          std::fwrite(table.data(), 1, table.size(), f) != table.size() ||
          std::fseek(f, 0, SEEK_END) != 0)
        fail(std::strerror(errno ? errno : EIO));
    }
    std::string why;
    if (!error_.empty()) file_.discard();
    else if (!file_.commit(&why)) fail(why);
  }
  if (!error_.empty()) *error = error_;
  return error_.empty();
}
#else
// A build without giflib records nothing.
std::unique_ptr<GifRecorder> GifRecorder::create(const std::string &, Shape, Scaling,
                                                 std::string *error) {
  *error = "this build records no GIF files";
  return nullptr;
}
GifRecorder::~GifRecorder() = default;
void GifRecorder::sample(const Picture &, Nanos) {}
bool GifRecorder::finish(Nanos, std::string *) { return true; }
#endif

}  // namespace kit::record
