// A recording: an animated GIF of the screen (screen_image.h) written
// through giflib while the program runs. Each frame lasts until the next
// change, in the GIF's 1/100 s units, counted from the recording's start,
// so the rounding of one frame never adds up with the next one's.
#ifndef KIT_GIF_RECORDER_H
#define KIT_GIF_RECORDER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "base/outputs.h"
#include "screen_image.h"

namespace kit::record {

// An animated GIF of the screen, written as the program runs. It is
// written under a temporary name beside its file (outputs::WholeFile) and
// takes the file's name when finished whole, so an older file of that name
// stays until then, and one that could not be written whole, or that shows
// nothing, leaves no file behind.
class GifRecorder {
 public:
  // Opens the file for a recording in this shape; on failure says why (with
  // the path) and returns null.
  static std::unique_ptr<GifRecorder> create(const std::string &path, Shape shape, Scaling scaling,
                                             std::string *error);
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
  void *gif_ = nullptr;               // giflib's GifFileType
  Screen screen_;                     // the screen as it is now
  bool started_ = false;              // the header is written
  bool held_ = false;                 // a frame waits for its length to be known
  int64_t held_from_ = 0;             // when it began, in centiseconds
  std::vector<uint8_t> held_pixels_;  // what it shows
  std::vector<Rgb> held_colours_;
  std::unique_ptr<uint8_t[]> shown_;  // what the written frames add up to
  std::vector<Rgb> shown_colours_;    // the colour table of the last written frame
  std::vector<Rgb> global_colours_;   // the file's global colour table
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

}  // namespace kit::record

#endif
