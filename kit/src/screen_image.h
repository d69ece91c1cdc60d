// The screen as recordings and screenshots show it, for every back-end: the
// visual page in the mode's palette with the mouse pointer over it (as
// frame.h draws it), laid out as a 4:3 screen (layout.h) or pixel for pixel.
#ifndef KIT_SCREEN_IMAGE_H
#define KIT_SCREEN_IMAGE_H

#include <array>
#include <cstdint>
#include <unordered_map>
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
  // Whether the picture blends colours (then the colour table may grow as
  // the run goes on, only ever adding entries).
  bool blends() const { return shape_ == Shape::screen && scaling_ == Scaling::sharp; }

 private:
  uint8_t index_of(Rgb c);
  // The table's index for a colour (0xRRGGBB) when blending.
  uint8_t table_index(uint32_t rgb);
  // Mode row r of the page as last seen through map_, with the pointer
  // drawn over it, into `out` (mode_w_ values).
  void compose(const Picture &pic, int r, uint32_t *out) const;
  // Row y of dest_ blended (its tap t) into wide_ as the table's indexes.
  void blend_row(int y, scale::Tap t);
  // Puts wide_ on row y of the image where it differs, and notes the change.
  void put(int y);

  Shape shape_;
  Scaling scaling_;
  int width_ = 0, height_ = 0;
  int mode_w_ = 0, mode_h_ = 0;
  layout::Rect dest_{0, 0, 0, 0};
  present::Spreader<uint8_t> rows_;       // mode rows over dest_, by index
  present::Spreader<uint32_t> rgb_rows_;  // or blending, as 0xRRGGBB
  frame::PageCopy page_;                  // the page as last composed
  std::vector<uint8_t> redo_;             // mode rows to compose, kept to spare an allocation
  // Page index -> screen index, or 0xRRGGBB when blending; the pointer's
  // colours likewise.
  std::array<uint32_t, 256> map_{};
  uint32_t black_ = 0, white_ = 0;
  frame::PointerPlace pointer_;           // where the pointer was last composed
  std::vector<uint32_t> line_;      // a mode row in screen indexes, pointer drawn
  std::vector<uint8_t> wide_;       // a row of dest_ in screen indexes
  // When blending: the mode's rows as 0xRRGGBB with the pointer drawn, the
  // rows of dest_ to blend again, and one such row blended.
  std::vector<uint32_t> composed_;
  std::vector<uint8_t> reblend_;
  std::vector<uint32_t> rgb_line_;
  bool whole_across_ = false;  // each mode column shows as a whole number of columns
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> base_;     // the mode's palette and the pointer's colours
  std::vector<Rgb> colours_;
  std::unordered_map<uint32_t, uint8_t> table_;  // when blending: 0xRRGGBB -> index
  frame::Rows changed_{0, -1};
};

}  // namespace kit::record

#endif
