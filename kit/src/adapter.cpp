#include "adapter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/tables.h"

namespace kit {

namespace {

constexpr uint16_t kBlankCell = 0x0720;  // a space in light grey on black

// The row stamps' count, shared by every adapter of the process so that a
// reader never sees one go back, even across a new adapter.
uint64_t g_stamp = 0;

}  // namespace

Adapter::Adapter(AdapterKind kind) : kind_(kind), mode_(find_mode(3)) {
  text_.fill(kBlankCell);
  clip_maxx_ = max_x();
  clip_maxy_ = max_y();
}

bool Adapter::set_mode(int number) {
  int count = pages_for(kind_, number);
  if (count == 0) return false;
  const ModeInfo *m = find_mode(number);
  if (m->graphics) {
    const size_t size = static_cast<size_t>(m->width) * m->height;
    uint8_t *memory = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(count), size));
    if (!memory) return false;
    memory_.reset(memory);
    page_size_ = size;
    // Every row of every page is new.
    row_stamps_.assign(static_cast<size_t>(count) * m->height, ++g_stamp);
  } else {
    memory_.reset();
    page_size_ = 0;
    row_stamps_.clear();
  }
  mode_ = m;
  page_count_ = count;
  text_.fill(kBlankCell);
  active_ = visual_ = hidden_ = 0;
  colour_ = 0;
  cursor_x_ = cursor_y_ = 0;
  clip_minx_ = clip_miny_ = 0;
  clip_maxx_ = max_x();
  clip_maxy_ = max_y();
  text_row_ = text_column_ = 0;
  ++version_;
  return true;
}

void Adapter::set_active(int page) {
  if (valid_page(page)) active_ = page;
}

void Adapter::set_visual(int page) {
  if (valid_page(page) && page != visual_) {
    visual_ = page;
    ++version_;
  }
}

void Adapter::set_hidden(int page) {
  if (valid_page(page)) hidden_ = page;
}

const Rgb *Adapter::palette() const { return mode_->colours == 256 ? kPalette256 : kPalette16; }

uint8_t Adapter::pixel(int page, int x, int y) const {
  if (!mode_->graphics || !valid_page(page) || x < 0 || y < 0 || x > max_x() || y > max_y())
    return 0;
  return page_data(page)[y * mode_->width + x];
}

const uint8_t *Adapter::page_data(int page) const {
  if (!mode_->graphics || !valid_page(page)) return nullptr;
  return memory_.get() + static_cast<size_t>(page) * page_size_;
}

const uint64_t *Adapter::row_stamps(int page) const {
  if (!mode_->graphics || !valid_page(page)) return nullptr;
  return row_stamps_.data() + static_cast<size_t>(page) * mode_->height;
}

void Adapter::wrote(int page, long long y0, long long y1) {
  y0 = std::max<long long>(y0, 0);
  y1 = std::min<long long>(y1, max_y());
  if (y0 > y1) return;
  ++g_stamp;
  uint64_t *rows = row_stamps_.data() + static_cast<size_t>(page) * mode_->height;
  std::fill(rows + y0, rows + y1 + 1, g_stamp);
}

void Adapter::plot(uint8_t *page, long long x, long long y, uint8_t value) {
  if (x < 0 || y < 0 || x > max_x() || y > max_y()) return;
  page[y * mode_->width + x] = value;
}

void Adapter::fill_clipped(int minx, int maxx, int miny, int maxy, int cminx, int cmaxx,
                           int cminy, int cmaxy) {
  if (!mode_->graphics) return;
  minx = std::max(minx, cminx);
  maxx = std::min(maxx, cmaxx);
  miny = std::max(miny, cminy);
  maxy = std::min(maxy, cmaxy);
  if (minx > maxx || miny > maxy) return;
  uint8_t *p = page(active_);
  for (int y = miny; y <= maxy; ++y)
    std::memset(&p[y * mode_->width + minx], ink(), maxx - minx + 1);
  wrote(active_, miny, maxy);
  drew_on(active_);
}

// The kit does no clipping here; the page's own bounds still hold, so what
// lies on the page is filled exactly and the rest is dropped.
void Adapter::fill(int minx, int maxx, int miny, int maxy) {
  fill_clipped(minx, maxx, miny, maxy, 0, max_x(), 0, max_y());
}

// Four edges one pixel thick, each clipped to the clipping region.
void Adapter::outline(int minx, int maxx, int miny, int maxy) {
  if (minx > maxx || miny > maxy) return;
  auto edge = [&](int x0, int x1, int y0, int y1) {
    fill_clipped(x0, x1, y0, y1, clip_minx_, clip_maxx_, clip_miny_, clip_maxy_);
  };
  edge(minx, maxx, miny, miny);
  edge(minx, maxx, maxy, maxy);
  edge(minx, minx, miny, maxy);
  edge(maxx, maxx, miny, maxy);
}

void Adapter::draw_map(const unsigned char *map, int width, int height) {
  if (!mode_->graphics || !map || width <= 0 || height <= 0) return;
  uint8_t *p = page(active_);
  for (int row = 0; row < height; ++row) {
    const long long y = static_cast<long long>(cursor_y_) - row;  // first row on the cursor, the rest above
    for (int b = 0; b < width; ++b) {
      const unsigned bits = map[static_cast<size_t>(row) * width + b];
      for (int bit = 0; bit < 8; ++bit)
        if (bits & (0x80u >> bit)) plot(p, cursor_x_ + 8LL * b + bit, y, ink());
    }
  }
  wrote(active_, static_cast<long long>(cursor_y_) - (height - 1), cursor_y_);
  drew_on(active_);
}

void Adapter::draw_text(const char *text, int length) {
  if (!text) return;
  // The text cursor moves on one cell a character, and stops at the end of
  // the number range instead of wrapping round.
  auto advance = [this] {
    if (text_column_ < INT_MAX) ++text_column_;
  };
  if (!mode_->graphics) {
    for (int i = 0; i < length && text[i] != '\0'; ++i) advance();
    return;
  }
  uint8_t *p = page(active_);
  int drawn = 0;
  for (int i = 0; i < length && text[i] != '\0'; ++i, ++drawn) {
    const uint8_t *glyph = kFont8x8[static_cast<unsigned char>(text[i])];
    const long long x0 = text_column_ * 8LL, y0 = text_row_ * 8LL;
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (glyph[row] & (0x80u >> bit)) plot(p, x0 + bit, y0 + row, ink());
    advance();
  }
  if (drawn > 0) wrote(active_, text_row_ * 8LL, text_row_ * 8LL + 7);
  drew_on(active_);
}

void Adapter::transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source,
                       int dest) {
  if (!mode_->graphics || !valid_page(source) || !valid_page(dest)) return;
  if (mode_->planar) {
    // Whole bytes of the four planes move together: 8-pixel columns.
    minx &= ~7;
    maxx |= 7;
    newx &= ~7;
  }
  if (minx > maxx || miny > maxy) return;
  const int w = mode_->width;
  // Offsets in 64 bits: no argument can overflow them.
  const long long dx_off = static_cast<long long>(newx) - minx;
  const long long dy_off = static_cast<long long>(newy) - maxy;
  // Only source pixels on the page take part; of those, only the ones whose
  // place lies on the destination page are written.
  const long long sx0 = std::max<long long>({minx, 0, -dx_off});
  const long long sx1 = std::min<long long>({maxx, max_x(), max_x() - dx_off});
  if (sx0 > sx1) return;
  // Row by row from the top, as the hardware copies them; a row moves as a
  // whole, so a copy within one page never reads what it has just written.
  const long long sy0 = std::max<long long>({miny, 0, -dy_off});
  const long long sy1 = std::min<long long>({maxy, max_y(), max_y() - dy_off});
  for (long long sy = sy0; sy <= sy1; ++sy) {
    std::memmove(&page(dest)[(sy + dy_off) * w + sx0 + dx_off], &page(source)[sy * w + sx0],
                 sx1 - sx0 + 1);
  }
  wrote(dest, sy0 + dy_off, sy1 + dy_off);
  drew_on(dest);
}

void Adapter::clear_text() {
  text_.fill(kBlankCell);
  text_row_ = text_column_ = 0;
}

}  // namespace kit
