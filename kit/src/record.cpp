#include "record.h"

#ifndef KIT_NO_GIF
#include <gif_lib.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "backend/scale.h"
#include "loaded_library.h"
#include "png_write.h"
#include "printable.h"

#ifndef KIT_GIF_SONAME
#define KIT_GIF_SONAME "libgif.so.7"
#endif

namespace kit::record {

namespace {

#ifndef KIT_NO_GIF
// The giflib functions the recorder calls, loaded with the first recording.
#define KIT_GIF_CALLS(X)                                                                   \
  X(EGifOpen) X(EGifSetGifVersion) X(EGifPutScreenDesc) X(EGifPutExtensionLeader)          \
  X(EGifPutExtensionBlock) X(EGifPutExtensionTrailer) X(EGifGCBToExtension)               \
  X(EGifPutExtension) X(EGifPutImageDesc) X(EGifPutLine) X(EGifCloseFile) X(GifErrorString) \
  X(GifMakeMapObject) X(GifFreeMapObject)
struct GifCalls {
  KIT_GIF_CALLS(KIT_LIBRARY_FIELD)
};

bool look_up_gif(void *library, GifCalls *calls) { return KIT_GIF_CALLS(KIT_LIBRARY_LOOK_UP) true; }

LoadedLibrary<GifCalls> g_libgif(KIT_GIF_SONAME, look_up_gif);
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

layout::Rect picture_size(Shape shape, int mode_width, int mode_height) {
  if (shape == Shape::pixels) return {0, 0, mode_width, mode_height};
  return {0, 0, 2 * mode_width, 2 * layout::display_height(mode_width)};
}

// --- the screen ------------------------------------------------------------------

uint8_t Screen::index_of(Rgb c) {
  int best = 0, best_distance = 1 << 30;
  for (size_t i = 0; i < colours_.size(); ++i) {
    const int dr = colours_[i].r - c.r, dg = colours_[i].g - c.g, db = colours_[i].b - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best = static_cast<int>(i);
      best_distance = d;
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

void Screen::clear_table(int bits) {
  table_keys_.assign(size_t{1} << bits, kEmpty);
  table_values_.assign(size_t{1} << bits, 0);
  table_count_ = 0;
  table_shift_ = 32 - bits;
}

size_t Screen::table_slot(uint32_t rgb) const {
  const size_t mask = table_keys_.size() - 1;
  size_t i = table_home(rgb);
  while (table_keys_[i] != rgb && table_keys_[i] != kEmpty) i = (i + 1) & mask;
  return i;
}

uint8_t Screen::table_add(uint32_t rgb) {
  if (table_keys_.empty()) clear_table(10);
  const size_t slot = table_slot(rgb);
  if (table_keys_[slot] == rgb) return table_values_[slot];
  const Rgb c{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  uint8_t i;
  if (colours_.size() < 256) {
    colours_.push_back(c);
    i = static_cast<uint8_t>(colours_.size() - 1);
  } else {
    i = index_of(c);
  }
  if (2 * (table_count_ + 1) > table_keys_.size()) {
    // Twice the size, every colour in its new slot.
    const std::vector<uint32_t> keys = std::move(table_keys_);
    const std::vector<uint8_t> values = std::move(table_values_);
    clear_table(33 - table_shift_);
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k] != kEmpty) {
        const size_t s = table_slot(keys[k]);
        table_keys_[s] = keys[k];
        table_values_[s] = values[k];
        ++table_count_;
      }
  }
  const size_t s = table_slot(rgb);
  table_keys_[s] = rgb;
  table_values_[s] = i;
  ++table_count_;
  return i;
}

bool Screen::update(const Picture &pic) {
  if (width_ == 0) {
    const layout::Rect size = picture_size(shape_, pic.width, pic.height);
    width_ = size.w;
    height_ = size.h;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  bool all = false;
  if (pic.width != mode_w_ || pic.height != mode_h_) {
    mode_w_ = pic.width;
    mode_h_ = pic.height;
    dest_ = shape_ == Shape::screen
                ? scale::place(scaling_, mode_w_, mode_h_, width_, height_).dest
                : layout::Rect{0, 0, std::min(mode_w_, width_), std::min(mode_h_, height_)};
    rows_.layout(mode_w_, mode_h_, dest_, shape_ == Shape::screen ? scaling_ : Scaling::exact);
    if (blends()) rgb_rows_.layout(mode_w_, mode_h_, dest_, scaling_);
    line_.assign(mode_w_, 0);
    wide_.assign(dest_.w, 0);
    rgb_line_.assign(std::max(dest_.w, mode_w_), 0);
    if (blends()) composed_.assign(static_cast<size_t>(mode_w_) * mode_h_, 0);
    whole_across_ = mode_w_ > 0 && dest_.w >= mode_w_ && dest_.w % mode_w_ == 0;
    all = true;
  }

  // The mode's palette, and the pointer's two colours where it lacks them.
  std::vector<Rgb> colours(pic.palette, pic.palette + std::clamp(pic.colours, 0, 256));
  for (const Rgb c : {Rgb{0, 0, 0}, Rgb{255, 255, 255}})
    if (colours.size() < 256 && std::find(colours.begin(), colours.end(), c) == colours.end())
      colours.push_back(c);
  if (colours.empty()) colours.push_back(Rgb{0, 0, 0});
  if (colours != base_) {
    base_ = std::move(colours);
    all = true;
    if (blends()) {
      colours_.clear();
      table_keys_.clear();
    } else {
      colours_ = base_;
    }
  }

  if (all) {
    // Blending composes colours and finds their indexes afterwards, black
    // (the margins') first; otherwise each page index has its screen index.
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < pic.colours ? pic.palette[i] : Rgb{0, 0, 0};
      map_[i] = blends() ? uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b : index_of(c);
    }
    black_ = blends() ? 0 : index_of(Rgb{0, 0, 0});
    white_ = blends() ? 0xFFFFFF : index_of(Rgb{255, 255, 255});
    std::fill(pixels_.begin(), pixels_.end(), blends() ? table_index(0) : static_cast<uint8_t>(black_));
  }

  // The mode rows to compose again: those the page changed, and those the
  // pointer covers now or covered before (it moved, appeared or went away).
  // Of each, the columns from the first to the last that changed: only
  // those are composed, blended, widened and put.
  page_.update(pic, all, &redo_, &redo_columns_);
  const bool moved = pic.pointer_shown != pointer_shown_ || pic.pointer_x != pointer_x_ ||
                     pic.pointer_y != pointer_y_;
  auto pointer_rows = [&](bool shown, int px, int py) {
    const int x0 = std::max(px, 0), x1 = std::min(px + frame::kPointerWidth, mode_w_);
    if (!shown || x0 >= x1) return;
    for (int y = std::max(py, 0); y < std::min(py + frame::kPointerHeight, mode_h_); ++y) {
      frame::Columns &c = redo_columns_[y];
      c = redo_[y] ? frame::Columns{std::min(c.first, x0), std::max(c.end, x1)}
                   : frame::Columns{x0, x1};
      redo_[y] = 1;
    }
  };
  if (moved || all) {
    pointer_rows(pointer_shown_, pointer_x_, pointer_y_);
    pointer_rows(pic.pointer_shown, pic.pointer_x, pic.pointer_y);
  }
  pointer_shown_ = pic.pointer_shown;
  pointer_x_ = pic.pointer_x;
  pointer_y_ = pic.pointer_y;

  changed_ = {height_, -1};
  changed_columns_ = {width_, 0};
  if (!blends()) {
    // Each such row in the screen's indexes is widened once and put on the
    // output rows that show it: at a whole scale only its changed columns
    // (line_ holds other rows' elsewhere), at any other all of it.
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      const present::Span shown = rows_.rows_showing(frame::Rows{r, r});
      const present::Span out_x = rows_.columns_showing(redo_columns_[r]);
      if (shown.empty() || out_x.empty()) continue;
      const bool part = out_x.first > 0 || out_x.end < dest_.w;
      compose(pic, r, line_.data(), part ? redo_columns_[r] : frame::Columns{0, mode_w_});
      rows_.widen_columns(line_.data(), wide_.data(), out_x);
      for (int y = shown.first; y < std::min(shown.end, dest_.h); ++y) put(dest_.y + y, out_x);
    }
  } else {
    // Each such row is composed once into the mode's colours; the output
    // rows that show it, alone or blended with a neighbour, are blended
    // again, top first (the colour table grows in the order colours first
    // appear), and a row showing the same mode row alone as the one above
    // it is that one again. Where each mode pixel becomes a whole number of
    // output pixels across, only the columns that changed in the mode rows
    // a row shows are blended again: the others' colours were given their
    // indexes before, so the new colours still appear in the same order.
    reblend_.assign(dest_.h, 0);
    for (int r = 0; r < mode_h_; ++r) {
      if (!redo_[r]) continue;
      compose(pic, r, &composed_[static_cast<size_t>(r) * mode_w_], redo_columns_[r]);
      const present::Span shown = rgb_rows_.rows_showing(frame::Rows{r, r});
      std::fill(reblend_.begin() + shown.first, reblend_.begin() + std::min(shown.end, dest_.h), 1);
    }
    rgb_rows_.frame_changed();
    int made_from = -1;  // the mode row wide_ shows alone, if any
    for (int y = 0; y < dest_.h; ++y) {
      if (!reblend_[y]) continue;
      const scale::Tap t = rgb_rows_.tap(y);
      frame::Columns c{0, mode_w_};
      if (whole_across_) {
        c = {mode_w_, 0};
        for (int r = t.first; r <= t.first + (t.weight != 0) && r < mode_h_; ++r)
          if (redo_[r])
            c = {std::min(c.first, redo_columns_[r].first), std::max(c.end, redo_columns_[r].end)};
      }
      const present::Span out_x = whole_across_ ? rows_.columns_showing(c)
                                                : present::Span{0, dest_.w};
      if (out_x.empty()) continue;
      if (out_x.first == 0 && out_x.end == dest_.w) c = {0, mode_w_};  // the whole row
      if (t.weight != 0 || t.first != made_from) {
        blend_row(y, t, c, out_x);
        made_from = t.weight == 0 ? t.first : -1;
      }
      put(dest_.y + y, out_x);
    }
  }
  if (all) {
    changed_ = {0, height_ - 1};
    changed_columns_ = {0, width_};
  }
  return !changed_.empty();
}

template <int N>
void Screen::blend_across(const uint32_t *a, const uint32_t *b, int w, frame::Columns c,
                          uint8_t *out) {
  // An index's N copies are one store where N is 2 or 4, made again only
  // when the colour changes.
  using Wide = std::conditional_t<N == 4, uint32_t, std::conditional_t<N == 2, uint16_t, uint8_t>>;
  constexpr Wide kCopies = static_cast<Wide>(N == 4 ? 0x01010101u : N == 2 ? 0x0101u : 1u);
  // The table's arrays are held here: the stores through `out` could be
  // any byte, so the compiler would load them again for every pixel.
  const uint32_t *keys = table_keys_.empty() ? nullptr : table_keys_.data();
  const uint8_t *values = table_values_.data();
  int shift = table_shift_;
  uint32_t last = ~0u;
  Wide copies = 0;
  for (int x = c.first; x < c.end; ++x, out += N) {
    const uint32_t p = scale::mix_channels(a[x], b[x], w);
    if (p != last) {
      last = p;
      const size_t i = (p * kTableHash) >> shift;
      uint8_t index;
      if (keys && keys[i] == p) {
        index = values[i];
      } else {
        index = table_add(p);  // which may have grown the table
        keys = table_keys_.data();
        values = table_values_.data();
        shift = table_shift_;
      }
      copies = static_cast<Wide>(index * kCopies);
    }
    if constexpr (N == 2 || N == 4)
      std::memcpy(out, &copies, N);
    else
      for (int k = 0; k < N; ++k) out[k] = static_cast<uint8_t>(copies);
  }
}

void Screen::blend_row(int y, scale::Tap t, frame::Columns c, present::Span out_x) {
  if (!whole_across_) {
    rgb_rows_.row(composed_, y, rgb_line_.data());
    uint32_t last = ~0u;
    uint8_t index = 0;
    for (size_t x = 0; x < wide_.size(); ++x) {
      if (rgb_line_[x] != last) index = table_index(last = rgb_line_[x]);
      wide_[x] = index;
    }
    return;
  }
  // Each mode pixel becomes a whole number of equal ones across: the two
  // mode rows blend pixel by pixel before that as after, and the colours
  // appear in the same order, so each mode pixel is blended, given its
  // index and widened in one pass. A row alone blends with itself, which
  // gives each pixel back.
  const uint32_t *a = &composed_[static_cast<size_t>(t.first) * mode_w_];
  const uint32_t *b = t.weight != 0 ? a + mode_w_ : a;
  uint8_t *out = wide_.data() + out_x.first;
  switch (const int across = dest_.w / mode_w_) {
    case 1: blend_across<1>(a, b, t.weight, c, out); return;
    case 2: blend_across<2>(a, b, t.weight, c, out); return;
    case 3: blend_across<3>(a, b, t.weight, c, out); return;
    case 4: blend_across<4>(a, b, t.weight, c, out); return;
    default: {
      uint32_t last = ~0u;
      uint8_t index = 0;
      for (int x = c.first; x < c.end; ++x, out += across) {
        const uint32_t p = scale::mix_channels(a[x], b[x], t.weight);
        if (p != last) index = table_index(last = p);
        std::memset(out, index, static_cast<size_t>(across));
      }
    }
  }
}

void Screen::compose(const Picture &pic, int r, uint32_t *out, frame::Columns c) const {
  const uint8_t *src = page_.row(r);
  for (int x = c.first; x < c.end; ++x) out[x] = map_[src[x]];
  const int pr = r - pic.pointer_y;
  if (!pic.pointer_shown || pr < 0 || pr >= frame::kPointerHeight) return;
  for (int i = 0; i < frame::kPointerWidth; ++i) {
    const int x = pic.pointer_x + i;
    const char p = frame::kPointerShape[pr][i];
    if (x < c.first || x >= c.end || p == ' ') continue;
    out[x] = p == 'W' ? white_ : black_;
  }
}

void Screen::put(int y, present::Span out_x) {
  uint8_t *out = &pixels_[static_cast<size_t>(y) * width_ + dest_.x + out_x.first];
  const uint8_t *in = wide_.data() + out_x.first;
  const size_t n = static_cast<size_t>(out_x.end - out_x.first);
  if (std::memcmp(out, in, n) == 0) return;
  std::memcpy(out, in, n);
  changed_.first = std::min(changed_.first, y);
  changed_.last = std::max(changed_.last, y);
  const int x = dest_.x + out_x.first;
  changed_columns_ = {std::min(changed_columns_.first, x),
                      std::max(changed_columns_.end, x + static_cast<int>(n))};
}

#ifndef KIT_NO_GIF
// --- the recorder ----------------------------------------------------------------

std::unique_ptr<GifRecorder> GifRecorder::create(const std::string &path, Shape shape,
                                                 Scaling scaling, std::string *error) {
  std::string why;
  if (!g_gif && !(g_gif = g_libgif.load(&why))) {
    *error = printable(path) + ": " + why;
    return nullptr;
  }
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
  const bool ok = 
      map && giflib().EGifPutScreenDesc(gif, screen_.width(), screen_.height(), 8, 0, map) == GIF_OK;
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
  shown_.assign(screen_.pixels().size(), 0);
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
    return longer.size() >= shorter.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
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
  bool ok =
      giflib().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK &&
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
    if (!error_.empty())
      file_.discard();
    else if (!file_.commit(&why))
      fail(why);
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

bool create_new_file(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error) {
  for (int n = 1; n <= 999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", n);
    const std::string name = stem + number + ext;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      *path = name;
      return true;
    }
    if (errno != EEXIST) {
      *error = printable(name) + ": " + std::strerror(errno);
      return false;
    }
  }
  *error = "every name from " + printable(stem + "-001" + ext) + " to " +
           printable(stem + "-999" + ext) + " is taken";
  return false;
}

bool write_screenshot(const std::string &path, const Picture &pic, Shape shape,
                      Scaling scaling, std::string *error) {
  if (!pic.pixels) {
    *error = "no graphics mode is in force";
    return false;
  }
  Screen screen(shape, scaling);
  screen.update(pic);
  Picture shot;
  shot.pixels = screen.pixels().data();
  shot.width = screen.width();
  shot.height = screen.height();
  shot.palette = screen.colours().data();
  shot.colours = static_cast<int>(screen.colours().size());
  return write_png(path, shot, error);
}

}  // namespace kit::record
