// KIT_SOUND_RECORD: what the speaker played over the whole run, as a WAV
// file: 16-bit mono samples at 44100 a second, the square wave at a quarter
// of full scale (+8192 high, -8192 low) and 0 where the speaker is quiet.
//
// Sample-exact to the ticks: a time is taken to the timer's input clocks
// (1193182 a second), and clock c to sample c * 44100 / 1193182, rounded
// down; so tick n starts at sample n * 65536 * 44100 / 1193182 exactly, in
// integer arithmetic. A tone of count d that starts at sample s gives sample
// s + i the timer's output after i * 1193182 / 44100 input clocks (rounded
// down): high for the first (d + 1) / 2 clocks of each period, low for the
// rest. The samples are written as the run goes, a small buffer at a time,
// however long a tone or a silence lasts; the file takes its name only once
// whole (outputs::WholeFile), when the run ends, however it ends.
#ifndef KIT_WAV_WRITER_H
#define KIT_WAV_WRITER_H

#include <cstdint>
#include <string>

#include "base/outputs.h"
#include "core/types.h"

namespace kit {

class SoundRecord {
 public:
  static constexpr int64_t kRate = 44100;
  static constexpr int16_t kHigh = 8192, kLow = -8192;
  // The most samples a WAV file's 32-bit sizes can count (about 13.5 hours
  // here); the rest of a longer run is left out, with a line on stderr.
  static constexpr int64_t kMaxSamples = (int64_t{0xFFFFFFFF} - 36) / 2;

  // The sample at which time t (t >= 0) falls.
  static int64_t sample_at(Nanos t);

  // Opens the file and writes its header; false with *error naming
  // KIT_SOUND_RECORD.
  bool start(const std::string &path, std::string *error);
  bool on() const { return file_.stream() != nullptr; }
  // From time t on, the speaker plays count `divisor`, or nothing for 0.
  void set(Nanos t, uint16_t divisor);
  // The run ended at time t: the samples up to it, the header's sizes, and
  // the file's name. A failure ends the run with the kit's status for it.
  void finish(Nanos t);
  // The run was refused before it ran: no file.
  void drop() { file_.discard(); }

 private:
  // Writes the samples before sample `end` with the tone in force.
  void render_to(int64_t end);
  void fail(const std::string &why);

  std::string path_;
  outputs::WholeFile file_;
  bool failed_ = false;
  bool full_ = false;       // kMaxSamples are written; nothing more goes in
  int64_t written_ = 0;     // samples written so far
  uint16_t divisor_ = 0;    // the tone in force, 0 for none
  int64_t tone_start_ = 0;  // the sample at which it started
};

}  // namespace kit

#endif
