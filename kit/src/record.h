// Recordings and screenshots of what the screen shows, for every back-end:
// the visual page in the mode's palette with the mouse pointer over it (as
// frame.h draws it), laid out as a 4:3 screen (layout.h) or pixel for pixel.
//
// A recording is an animated GIF written through giflib while the program
// runs. Each frame lasts until the next change, in the GIF's 1/100 s units,
// counted from the recording's start, so the rounding of one frame never adds
// up with the next one's.
#ifndef KIT_RECORD_H
#define KIT_RECORD_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/frame.h"
#include "backend/layout.h"
#include "backend/page_copy.h"
#include "backend/present.h"
#include "outputs.h"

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
  present::Spreader<uint8_t> rows_;       // mode rows over dest_, by index
  present::Spreader<uint32_t> rgb_rows_;  // or blending, as 0xRRGGBB
  frame::PageCopy page_;                  // the page as last composed
  std::vector<uint8_t> redo_;             // mode rows to compose, kept to spare an allocation
  std::vector<frame::Columns> redo_columns_;  // and in each, the columns that changed
  // Page index -> screen index, or 0xRRGGBB when blending; the pointer's
  // colours likewise.
  std::array<uint32_t, 256> map_{};
  uint32_t black_ = 0, white_ = 0;
  bool pointer_shown_ = false;
  int pointer_x_ = 0, pointer_y_ = 0;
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

// An animated GIF of the screen, written as the program runs. It is
// written under a temporary name beside its file (outputs::WholeFile) and
// takes the file's name when finished whole, so an older file of that name
// stays until then, and one that could not be written whole, or that shows
// nothing, leaves no file behind.
class GifRecorder {
 public:
  // Opens the file for a recording in this shape; on failure says why (with
  // the path) and returns null.
  static std::unique_ptr<GifRecorder> create(const std::string &path, Shape shape,
                                             Scaling scaling, std::string *error);
  ~GifRecorder();
  GifRecorder(const GifRecorder &) = delete;
  GifRecorder &operator=(const GifRecorder &) = delete;

  // The screen at time t (the kit's clock) may have changed. A picture
  // without a graphics mode ends the frame on screen; nothing is recorded
  // until a graphics mode is back.
  void sample(const Picture &pic, Nanos t);
  // Writes the last frame, lasting until t, and completes the file. A
  // recording that never saw a graphics mode is not written at all: true,
  // with showed_nothing() set and no file.
  bool finish(Nanos t, std::string *error);
  bool showed_nothing() const { return !started_; }

  const std::string &path() const { return path_; }
  // Why writing failed; empty while it works. After a failure nothing more is written.
  const std::string &error() const { return error_; }
  int frames_written() const { return frames_written_; }
  // The length of what has been written, in hundredths of a second.
  int64_t written_centiseconds() const { return written_cs_; }

 private:
  GifRecorder(std::string path, Shape shape, Scaling scaling);
  bool open(std::string *error);
  void start();  // the header, from the first picture
  // Writes the held frame, lasting until then (at least the shortest frame).
  void write_held(int64_t until_cs);
  // One GIF frame of the held picture; without content, one that changes nothing.
  void write_frame(int delay_cs, bool content);
  void fail(const std::string &what);

  std::string path_;
  outputs::WholeFile file_;
  void *gif_ = nullptr;  // giflib's GifFileType
  Screen screen_;          // the screen as it is now
  bool started_ = false;   // the header is written
  bool held_ = false;      // a frame waits for its length to be known
  int64_t held_from_ = 0;  // when it began, in centiseconds
  std::vector<uint8_t> held_pixels_;  // what it shows
  std::vector<Rgb> held_colours_;
  std::vector<uint8_t> shown_;       // what the written frames add up to
  std::vector<Rgb> shown_colours_;   // the colour table of the last written frame
  std::vector<Rgb> global_colours_;  // the file's global colour table
  // The entries the file's global table has room for; while held colours
  // only add to global_colours_ and fit, they join it, and finish() writes
  // the table again, at global_at_, as it has grown.
  int global_room_ = 0;
  long global_at_ = -1;
  int dirty_first_ = 0, dirty_last_ = -1;  // rows changed since the last write
  int frames_written_ = 0;
  int64_t written_cs_ = 0;
  std::string error_;
};

// A file name in the current folder that nothing has yet: stem-001.ext,
// stem-002.ext and on. The file is created empty, so no one else takes it.
bool create_new_file(const std::string &stem, const std::string &ext, std::string *path,
                     std::string *error);

// A screenshot: the screen in this shape as an indexed PNG.
bool write_screenshot(const std::string &path, const Picture &pic, Shape shape,
                      Scaling scaling, std::string *error);

}  // namespace kit::record

#endif
