// The emulated display adapter: its video pages and what the kit keeps
// beside them (current colour, graphics cursor, clipping region, text
// cursor). Pure state and page memory, drawn on by the rules of
// core/draw.h; no time, no input, no back-end, so all of it can be tested
// on its own.
#ifndef KIT_ADAPTER_H
#define KIT_ADAPTER_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "core/draw.h"
#include "core/modes.h"
#include "core/palette.h"
#include "core/shapes.h"
#include "core/types.h"

namespace kit {

class Adapter {
 public:
  explicit Adapter(AdapterKind kind = AdapterKind::vga);

  AdapterKind kind() const { return kind_; }
  const ModeInfo &mode() const { return *mode_; }
  // Sets the mode and resets the kit's state: active, visual and hidden page
  // 0, colour 0, cursor (0, 0), clipping region the whole screen, video
  // memory cleared, the mode's default palette. False, with nothing changed, when the adapter lacks
  // it.
  bool set_mode(int number);

  int page_count() const { return page_count_; }
  bool valid_page(int page) const { return page >= 0 && page < page_count(); }
  int active() const { return active_; }
  int visual() const { return visual_; }
  int hidden() const { return hidden_; }
  void set_active(int page);
  void set_visual(int page);
  void set_hidden(int page);

  int max_x() const { return mode_->width - 1; }
  int max_y() const { return mode_->height - 1; }

  void set_colour(int colour) { colour_ = colour; }
  int colour() const { return colour_; }
  // The palette index that drawing writes: the colour's low 4 or 8 bits.
  uint8_t ink() const { return kit::ink(*mode_, colour_); }

  void move(int x, int y) {
    cursor_x_ = x;
    cursor_y_ = y;
  }
  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }

  void locate(int row, int column) {
    text_row_ = row;
    text_column_ = column;
  }
  int text_row() const { return text_row_; }
  int text_column() const { return text_column_; }

  // Drawing on the active page. Nothing lands outside page memory.
  void fill(int minx, int maxx, int miny, int maxy);     // inclusive, unclipped
  void outline(int minx, int maxx, int miny, int maxy);  // clipped to the clipping region
  void draw_map(const unsigned char *map, int width, int height);
  // Draws length characters from the text cursor in the 8 by 8 font, one
  // cell a character; the cursor moves on past them.
  void draw_text(const char *text, int length);
  // The clipping region every drawing operation but fill() and transfer()
  // keeps to; the whole page after set_mode.
  void set_clip(int minx, int maxx, int miny, int maxy) { clip_ = {minx, maxx, miny, maxy}; }
  const Clip &clip() const { return clip_; }
  // The rules of core/shapes.h on the active page, clipped to the region.
  void point(int x, int y);
  int get_pixel(int x, int y);  // on the active page, 0 off it
  // A line from the cursor, which moves to its end; with a pattern, dashed.
  void draw_to(int x, int y, int pattern = 0xFFFF);
  void line(int x0, int y0, int x1, int y1);
  void polygon(const int *xy, int n, bool filled);
  void ellipse(int x, int y, int a, int b, bool filled);
  void circle(int x, int y, int r, bool filled);
  void flood(int x, int y, bool bounded, int border);
  void get_image(unsigned char *image, int minx, int maxx, int miny, int maxy);
  void put_image(const unsigned char *image, int minx, int maxx, int miny, int maxy,
                 int transparent);
  void draw_image(const unsigned char *image, int width, int height);
  // Text from the graphics cursor, which moves on past it.
  void print(const char *text, int length);

  // Copies a rectangle so that (newx, newy) is its lower-left corner. In a
  // planar mode x is taken to whole 8-pixel columns first.
  void transfer(int minx, int maxx, int miny, int maxy, int newx, int newy, int source, int dest);

  // Text modes: clear the text screen to blanks of attribute 7.
  void clear_text();

  uint8_t pixel(int page, int x, int y) const;
  const uint8_t *page_data(int page) const;
  // The colours the visual page shows, mode().colours entries.
  const Rgb *palette() const { return palette_.shown(); }

  // The palette (core/palette.h): a DAC entry, 6 bits a component, and in a
  // 16-colour mode the EGA colour each of the 16 entries shows. In a text
  // mode neither changes. A change shows at once: the picture changes.
  void set_rgb(int number, int red, int green, int blue);
  Dac rgb(int number) const { return palette_.rgb(number); }
  void set_palette(int number, int colour);

  // Grows on every change to what the visual page shows.
  uint64_t version() const { return version_; }

  // When each row of a page was last written: one number a row, taken from
  // a count that grows with every drawing operation and every mode set and
  // never goes back, so a row whose number is above the highest one a
  // reader saw has been written since (see Picture::row_stamps).
  const uint64_t *row_stamps(int page) const;
  // The highest row stamp in each block of kStampBlock rows of a page (see
  // Picture::block_stamps).
  const uint64_t *block_stamps(int page) const;
  int blocks() const { return (mode_->height + kStampBlock - 1) / kStampBlock; }

  // The text screen: (character, attribute) a cell.
  uint16_t text_cell(int row, int column) const { return text_[row * 80 + column]; }

 private:
  // The policies core/draw.h's rules draw through: on the active page, and
  // from one page to another.
  class Painter;
  class Copier;

  uint8_t *page(int p) { return memory_.get() + static_cast<size_t>(p) * page_size_; }
  // Rows y0..y1 of a page were written (clipped to the page here).
  void wrote(int page, long long y0, long long y1);
  // An operation drew on a page, whether or not any pixel landed on it.
  void drew_on(int page) {
    if (page == visual_) ++version_;
  }

  struct Free {
    void operator()(uint8_t *p) const { std::free(p); }
  };

  AdapterKind kind_;
  const ModeInfo *mode_;
  // Every page of a graphics mode, one after the other. Taken zeroed from
  // the system, so a page the program never draws on costs no memory.
  std::unique_ptr<uint8_t[], Free> memory_;
  size_t page_size_ = 0;
  std::vector<uint64_t> row_stamps_;    // page_count * height
  std::vector<uint64_t> block_stamps_;  // page_count * blocks()
  int page_count_ = 8;
  std::array<uint16_t, 80 * 25> text_{};
  int active_ = 0, visual_ = 0, hidden_ = 0;
  int colour_ = 0;
  int cursor_x_ = 0, cursor_y_ = 0;
  Clip clip_{};
  Palette palette_;
  int text_row_ = 0, text_column_ = 0;
  uint64_t version_ = 0;
};

}  // namespace kit

#endif
