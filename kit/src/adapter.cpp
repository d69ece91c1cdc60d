#include "adapter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/tables.h"

namespace kit {

namespace {

// Storage lent to the polygon fill, grown to the largest polygon filled so
// far and kept, so that a program that fills large polygons allocates once.
struct PolyStore {
  draw::PolyEdge *edges = nullptr;
  int32_t *next = nullptr;
  int capacity = 0;
};
PolyStore g_poly_store;

// A polygon of more edges than this fills by the rule that needs no storage.
constexpr int kMaxLentEdges = 1 << 22;

constexpr uint16_t kBlankCell = 0x0720;  // a space in light grey on black

// The row stamps' count, shared by every adapter of the process so that a
// reader never sees one go back, even across a new adapter.
uint64_t g_stamp = 0;

}  // namespace

// Draws on the active page of page memory in the ink, and marks the rows
// written and the picture changed.
class Adapter::Painter {
 public:
  explicit Painter(Adapter &a) : a_(a), page_(a.page(a.active_)), ink_(a.ink()) {}
  const ModeInfo &mode() const { return *a_.mode_; }
  void span(int minx, int maxx, int y) {
    std::memset(&page_[y * a_.mode_->width + minx], ink_, maxx - minx + 1);
  }
  void point(int x, int y) { page_[y * a_.mode_->width + x] = ink_; }
  void plot(int x, int y, uint8_t index) { page_[y * a_.mode_->width + x] = index; }
  uint8_t get(int x, int y) const { return page_[y * a_.mode_->width + x]; }
  const uint8_t *row_bytes(int y) const { return page_ + y * a_.mode_->width; }
  draw::PolyScratch poly_scratch(int n) {
    PolyStore &s = g_poly_store;
    if (n > s.capacity && n <= kMaxLentEdges) {
      void *edges = std::realloc(s.edges, sizeof(draw::PolyEdge) * 2 * static_cast<size_t>(n));
      if (edges) s.edges = static_cast<draw::PolyEdge *>(edges);
      void *next = edges ? std::realloc(s.next, sizeof(int32_t) * static_cast<size_t>(n)) : nullptr;
      if (next) s.next = static_cast<int32_t *>(next);
      if (edges && next) s.capacity = n;
    }
    return {s.edges, s.edges + s.capacity, s.next, s.capacity, s.capacity};
  }
  void wrote(int miny, int maxy) { a_.wrote(a_.active_, miny, maxy); }
  void drew() { a_.drew_on(a_.active_); }

 private:
  Adapter &a_;
  uint8_t *page_;
  uint8_t ink_;
};

class Adapter::Copier {
 public:
  Copier(Adapter &a, int source, int dest) : a_(a), source_(source), dest_(dest) {}
  const ModeInfo &mode() const { return *a_.mode_; }
  void copy(int x, int y, int newx, int newy, int width) {
    const int w = a_.mode_->width;
    // memmove: within one page a row's source and destination may overlap.
    std::memmove(&a_.page(dest_)[newy * w + newx], &a_.page(source_)[y * w + x], width);
  }
  void wrote(int miny, int maxy) { a_.wrote(dest_, miny, maxy); }
  void drew() { a_.drew_on(dest_); }

 private:
  Adapter &a_;
  int source_, dest_;
};

namespace {

// The VGA and the MCGA have a DAC; the EGA shows its palette registers' colours.
bool has_dac(AdapterKind kind) { return kind == AdapterKind::vga || kind == AdapterKind::mcga; }

}  // namespace

Adapter::Adapter(AdapterKind kind) : kind_(kind), mode_(find_mode(3)) {
  text_.fill(kBlankCell);
  clip_ = whole_page(*mode_);
  palette_.reset(mode_->colours, has_dac(kind_));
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
    block_stamps_.assign(static_cast<size_t>(count) * ((m->height + kStampBlock - 1) / kStampBlock),
                         g_stamp);
  } else {
    memory_.reset();
    page_size_ = 0;
    row_stamps_.clear();
    block_stamps_.clear();
  }
  mode_ = m;
  page_count_ = count;
  text_.fill(kBlankCell);
  active_ = visual_ = hidden_ = 0;
  colour_ = 0;
  cursor_x_ = cursor_y_ = 0;
  clip_ = whole_page(*m);
  text_row_ = text_column_ = 0;
  // As the video BIOS loads the mode's palette with the mode.
  palette_.reset(m->colours, has_dac(kind_));
  ++version_;
  return true;
}

void Adapter::set_rgb(int number, int red, int green, int blue) {
  if (mode_->graphics && palette_.set_rgb(number, red, green, blue)) ++version_;
}

void Adapter::set_palette(int number, int colour) {
  if (mode_->graphics && palette_.set_register(number, colour)) ++version_;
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

const uint64_t *Adapter::block_stamps(int page) const {
  if (!mode_->graphics || !valid_page(page)) return nullptr;
  return block_stamps_.data() + static_cast<size_t>(page) * blocks();
}

void Adapter::wrote(int page, long long y0, long long y1) {
  y0 = std::max<long long>(y0, 0);
  y1 = std::min<long long>(y1, max_y());
  if (y0 > y1) return;
  ++g_stamp;
  uint64_t *rows = row_stamps_.data() + static_cast<size_t>(page) * mode_->height;
  std::fill(rows + y0, rows + y1 + 1, g_stamp);
  uint64_t *block = block_stamps_.data() + static_cast<size_t>(page) * blocks();
  std::fill(block + y0 / kStampBlock, block + y1 / kStampBlock + 1, g_stamp);
}

// The kit does no clipping here; the page's own bounds still hold, so what
// lies on the page is filled exactly and the rest is dropped.
void Adapter::fill(int minx, int maxx, int miny, int maxy) {
  Painter p(*this);
  kit::fill(p, minx, maxx, miny, maxy, whole_page(*mode_));
}

void Adapter::outline(int minx, int maxx, int miny, int maxy) {
  Painter p(*this);
  kit::outline(p, minx, maxx, miny, maxy, clip_);
}

void Adapter::draw_map(const unsigned char *map, int width, int height) {
  Painter p(*this);
  kit::draw_map(p, map, width, height, cursor_x_, cursor_y_, clip_);
}

void Adapter::draw_text(const char *text, int length) {
  Painter p(*this);
  kit::draw_text(p, text, length, text_row_, text_column_, clip_);
}

void Adapter::point(int x, int y) {
  Painter p(*this);
  kit::point(p, x, y, clip_);
}

int Adapter::get_pixel(int x, int y) {
  if (!mode_->graphics) return 0;
  Painter p(*this);
  return kit::get_pixel(p, x, y);
}

void Adapter::draw_to(int x, int y, int pattern) {
  Painter p(*this);
  kit::line(p, cursor_x_, cursor_y_, x, y, clip_, pattern);
  move(x, y);
}

void Adapter::line(int x0, int y0, int x1, int y1) {
  Painter p(*this);
  kit::line(p, x0, y0, x1, y1, clip_);
}

void Adapter::polygon(const int *xy, int n, bool filled) {
  Painter p(*this);
  if (filled) kit::polyfill(p, xy, n, clip_);
  else kit::polygon(p, xy, n, clip_);
}

void Adapter::ellipse(int x, int y, int a, int b, bool filled) {
  Painter p(*this);
  kit::ellipse(p, x, y, a, b, filled, clip_);
}

void Adapter::circle(int x, int y, int r, bool filled) {
  Painter p(*this);
  kit::circle(p, x, y, r, filled, clip_);
}

void Adapter::flood(int x, int y, bool bounded, int border) {
  Painter p(*this);
  kit::flood<kLargeFillStack>(p, x, y, bounded, border, clip_);
}

void Adapter::get_image(unsigned char *image, int minx, int maxx, int miny, int maxy) {
  if (!mode_->graphics) return;
  Painter p(*this);
  kit::get_image(p, image, minx, maxx, miny, maxy);
}

void Adapter::put_image(const unsigned char *image, int minx, int maxx, int miny, int maxy,
                        int transparent) {
  Painter p(*this);
  kit::put_image(p, image, minx, maxx, miny, maxy, transparent, clip_);
}

void Adapter::draw_image(const unsigned char *image, int width, int height) {
  Painter p(*this);
  kit::draw_image(p, image, width, height, cursor_x_, cursor_y_, clip_);
}

void Adapter::print(const char *text, int length) {
  Painter p(*this);
  kit::print(p, text, length, cursor_x_, cursor_y_, clip_);
}

void Adapter::transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source,
                       int dest) {
  if (!valid_page(source) || !valid_page(dest)) return;
  Copier c(*this, source, dest);
  kit::transfer(c, minx, maxx, miny, maxy, newx, newy);
}

void Adapter::clear_text() {
  text_.fill(kBlankCell);
  text_row_ = text_column_ = 0;
}

}  // namespace kit
