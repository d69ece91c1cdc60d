// What a run records of its screen: KIT_RECORD's GIF of the whole run, and
// the window's keys' recordings (Ctrl+Alt+R, started and stopped) and
// screenshots (Ctrl+Alt+S), written in the current folder under the
// program's name. All of them take the shape KIT_RECORD_SIZE asks for, and the
// scaling KIT_SCALE does.
#ifndef KIT_SCREEN_RECORDINGS_H
#define KIT_SCREEN_RECORDINGS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/backend.h"
#include "core/types.h"
#include "gif_recorder.h"
#include "screen_image.h"

namespace kit {

class Recordings {
 public:
  // host gives the picture, the program's name and the trace; now the run's
  // clock.
  Recordings(Host &host, std::function<Nanos()> now, record::Shape shape, Scaling scaling);
  ~Recordings();
  Recordings(const Recordings &) = delete;
  Recordings &operator=(const Recordings &) = delete;

  // Starts KIT_RECORD's recording, under a temporary name until it is
  // whole; false with *error naming KIT_RECORD when it cannot.
  bool start(const std::string &path, std::string *error);
  // Shows the recordings the screen as it is now, if it changed.
  void record_screen();
  // The run ends: finishes them and says what became of them.
  void finish();
  // The run was refused before it ran: they go without a word.
  void drop();
  // The window's keys.
  void save_screenshot();
  void toggle_recording();

 private:
  // Finishes the recording the window's key started and says what became
  // of it; true when it was written whole.
  bool stop_key_recording(Nanos t);

  Host &host_;
  std::function<Nanos()> now_;
  record::Shape shape_;
  Scaling scaling_;
  std::unique_ptr<record::GifRecorder> recording_;      // KIT_RECORD's
  std::unique_ptr<record::GifRecorder> key_recording_;  // started by the window's key
  uint64_t recorded_version_ = ~uint64_t{0};
};

}  // namespace kit

#endif
