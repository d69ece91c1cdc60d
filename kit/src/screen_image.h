// The screen as recordings and screenshots show it, for every back-end: the
// visual page in the mode's palette with the mouse pointer over it (as
// frame.h draws it), laid out as a 4:3 screen (layout.h) or pixel for pixel.
#ifndef KIT_SCREEN_IMAGE_H
#define KIT_SCREEN_IMAGE_H

#include <array>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/page_copy.h"
#include "backend/pointer.h"
#include "backend/present.h"

namespace kit::record {

// What shape the picture takes.
enum class Shape {
  screen,  // the 4:3 screen a CRT showed, at twice the mode's width: 640x480 for 320x200
  pixels,  // one pixel for each mode pixel: 320x200
};

// The size of the picture of a mode width x height in this shape.
layout::Rect picture_size(Shape shape, int mode_width, int mode_height);

// The screen as a recording or a screenshot shows it: palette indexes into
// a colour table of at most 256 entries. In the 4:3 shape the mode's pixels
// are scaled by the scaling's rule (backend/scale.h). sharp's linear step
// blends colours, so there the table holds the colours the picture uses,
// in the order they first appear, blends among them; once it is full a
// colour takes the nearest one in it.
class Screen {
 public:
  explicit Screen(Shape shape, Scaling scaling = Scaling::exact)
      : shape_(shape), scaling_(scaling) {}

  // Brings the image up to date with the picture (which must show a graphics
  // mode). Its size is fixed by the first picture; a later mode of another
  // size is fitted into it. True when anything the image shows changed.
  bool update(const Picture &pic);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t> &pixels() const { return pixels_; }
  // The colours the indexes stand for: the mode's palette, and the
  // pointer's black and white where the palette has no such colour (or,
  // blending, the colours used).
  const std::vector<Rgb> &colours() const { return colours_; }
  // Output rows the last update changed (first > last when none).
  frame::Rows changed_rows() const { return changed_; }
  // And the columns of those rows it changed, from the first to the last.
  frame::Columns changed_columns() const { return changed_columns_; }
  // Whether the picture blends colours (then the colour table may grow as
  // the run goes on, only ever adding entries).
  bool blends() const { return shape_ == Shape::screen && scaling_ == Scaling::sharp; }

 private:
  uint8_t index_of(Rgb c);
  // The table's index for a colour (0xRRGGBB) when blending: found in its
  // first slot here, else looked for further and added if new.
  uint8_t table_index(uint32_t rgb) {
    if (!table_keys_.empty()) {
      const size_t i = table_home(rgb);
      if (table_keys_[i] == rgb) return table_values_[i];
    }
    return table_add(rgb);
  }
  uint8_t table_add(uint32_t rgb);
  // Columns c of mode row r of the page as last seen through map_, with the
  // pointer drawn over them, into the same columns of `out`.
  void compose(const Picture &pic, int r, uint32_t *out, frame::Columns c) const;
  // Row y of dest_ blended (its tap t) into wide_ as the table's indexes:
  // where whole_across_, only mode columns c, output columns out_x.
  void blend_row(int y, scale::Tap t, frame::Columns c, present::Span out_x);
  // Mode columns c of rows a and b blended (b's weight w), given their
  // indexes and each widened to N equal ones, from `out` on.
  template <int N>
  void blend_across(const uint32_t *a, const uint32_t *b, int w, frame::Columns c, uint8_t *out);
  // Puts columns out_x of wide_ on row y of the image where they differ,
  // and notes the change.
  void put(int y, present::Span out_x);

  Shape shape_;
  Scaling scaling_;
  int width_ = 0, height_ = 0;
  int mode_w_ = 0, mode_h_ = 0;
  layout::Rect dest_{0, 0, 0, 0};
  present::Spreader<uint8_t> rows_;           // mode rows over dest_, by index
  present::Spreader<uint32_t> rgb_rows_;      // or blending, as 0xRRGGBB
  frame::PageCopy page_;                      // the page as last composed
  std::vector<uint8_t> redo_;                 // mode rows to compose, kept to spare an allocation
  std::vector<frame::Columns> redo_columns_;  // and in each, the columns that changed
  // Page index -> screen index, or 0xRRGGBB when blending; the pointer's
  // colours likewise.
  std::array<uint32_t, 256> map_{};
  uint32_t black_ = 0, white_ = 0;
  frame::PointerPlace pointer_;  // where the pointer was last composed
  std::vector<uint32_t> line_;   // a mode row in screen indexes, pointer drawn
  std::vector<uint8_t> wide_;    // a row of dest_ in screen indexes
  // When blending: the mode's rows as 0xRRGGBB with the pointer drawn, the
  // rows of dest_ to blend again, and one such row blended.
  std::vector<uint32_t> composed_;
  std::vector<uint8_t> reblend_;
  std::vector<uint32_t> rgb_line_;
  bool whole_across_ = false;  // each mode column shows as a whole number of columns
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> base_;  // the mode's palette and the pointer's colours
  std::vector<Rgb> colours_;
  // When blending: 0xRRGGBB -> index, in open addressing (a colour a slot,
  // kEmpty where none), at most half full. Colours are looked up for every
  // run of equal pixels of a blended row, so a lookup is a multiply and
  // mostly one probe.
  static constexpr uint32_t kEmpty = ~0u;  // no 0xRRGGBB is this
  std::vector<uint32_t> table_keys_;
  std::vector<uint8_t> table_values_;
  size_t table_count_ = 0;
  int table_shift_ = 0;  // 32 less the bits of the table's size
  void clear_table(int bits);
  // A colour's first slot, then the next ones, for the colour or an empty one.
  static constexpr uint32_t kTableHash = 0x9E3779B1u;  // 2^32 over the golden ratio
  size_t table_home(uint32_t rgb) const { return (rgb * kTableHash) >> table_shift_; }
  size_t table_slot(uint32_t rgb) const;
  frame::Rows changed_{0, -1};
  frame::Columns changed_columns_{0, 0};
};

}  // namespace kit::record

#endif
