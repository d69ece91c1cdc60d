// The PC speaker's wave as a window back-end plays it: the changes the kit
// makes at its times, placed at samples of a 44100 Hz 16-bit mono stream,
// and the stream itself, sample by sample, as the system's audio asks for
// it. The back-end brings the device and the lock; this holds no device,
// takes no lock and reads no clock, so that every back-end plays the same
// wave from the same changes.
//
// Two sides use it: the kit's thread asks for changes (set), the audio's
// side takes samples (fill). Everything but asks() is to be called under the
// back-end's lock; asks() only ever runs on the kit's thread.
#ifndef KIT_BACKEND_SQUARE_WAVE_H
#define KIT_BACKEND_SQUARE_WAVE_H

#include <cstdint>

#include <algorithm>

#include "core/speaker.h"
#include "core/types.h"

namespace kit::wave {

inline constexpr int kRate = 44100;
// A quarter of full scale: a square wave is loud.
inline constexpr int16_t kHigh = 8192, kLow = -8192;

// The sample of the stream at kit time t, before the offset: as
// KIT_SOUND_RECORD's file counts them, so a tone lasts as many samples.
inline int64_t sample_of(Nanos t) {
  return speaker::sample_of_clocks(speaker::clocks_at(t), kRate);
}

class SquareWave {
 public:
  // `buffer` is the samples the device takes at a time; `lead`, how far
  // ahead of the samples handed over so far a passage of sound begins: far
  // enough that the change is still ahead when the next buffer is filled.
  SquareWave(int buffer, int64_t lead) : buffer_(buffer), lead_(lead) {}

  // Whether `divisor` differs from the count the kit last asked for, which
  // it then becomes: a repeated count changes nothing and needs no device.
  bool asks(uint16_t divisor) {
    if (divisor == last_set_) return false;
    last_set_ = divisor;
    return true;
  }

  // From `at` on the kit's clock, count `divisor` (0: quiet).
  void set(uint16_t divisor, Nanos at) {
    const int64_t s = sample_of(at);
    // Where nothing sounds and nothing waits to, a change that the mapping
    // in force would put behind the stream, or far ahead of it (the first
    // one, or the device's clock gone apart from the kit's), begins a
    // passage: it is placed a lead ahead of the stream, and what follows
    // keeps its distance from it. Otherwise a rest keeps its length too.
    const int64_t kept = s + offset_;
    if (!anchored_ ||
        (count_ == 0 && divisor_ == 0 && (kept < generated_ || kept > generated_ + 4 * lead_))) {
      offset_ = generated_ + lead_ - s;
      anchored_ = true;
    }
    int64_t pos = std::max(s + offset_, generated_);
    if (count_ > 0) {
      Change &last = queue_[(head_ + count_ - 1) % kQueue];
      pos = std::max(pos, last.sample);
      if (last.sample == pos || count_ == kQueue) {
        // At the same sample the later change alone counts; a full queue
        // takes the newest in place of the last.
        last.divisor = divisor;
        return;
      }
    }
    queue_[(head_ + count_) % kQueue] = Change{pos, divisor};
    ++count_;
  }

  // The next n samples. The same wave as KIT_SOUND_RECORD's file: sample i
  // of a tone is the timer's output i * 1193182 / 44100 input clocks after
  // it started.
  void fill(int16_t *out, int n) {
    for (int i = 0; i < n; ++i, ++generated_) {
      while (count_ > 0 && queue_[head_].sample <= generated_) {
        divisor_ = queue_[head_].divisor;
        if (divisor_ == 0) drain_to_ = generated_ + buffer_;
        tone_start_ = generated_;
        head_ = (head_ + 1) % kQueue;
        --count_;
      }
      int16_t v = 0;
      if (divisor_)
        v = speaker::sample_high(generated_ - tone_start_, kRate, divisor_) ? kHigh : kLow;
      out[i] = v;
    }
  }

  // Whether a closing device is to play on: a tone whose stop is queued
  // (the last note of a tune) plays out, with the buffer that holds its
  // end, before the device closes. A tone that is never stopped does not
  // hold the close.
  bool draining() {
    const Change *last = count_ > 0 ? &queue_[(head_ + count_ - 1) % kQueue] : nullptr;
    if (last && last->divisor == 0) drain_to_ = last->sample + buffer_;
    return generated_ < drain_to_;
  }

  // The samples handed over so far.
  int64_t generated() const { return generated_; }

 private:
  static constexpr int kQueue = 256;

  struct Change {
    int64_t sample;
    uint16_t divisor;
  };

  const int buffer_;
  const int64_t lead_;
  Change queue_[kQueue]{};
  int head_ = 0, count_ = 0;
  int64_t generated_ = 0;  // samples handed over so far
  int64_t offset_ = 0;     // a change at kit time t plays at sample_of(t) + offset_
  bool anchored_ = false;  // offset_ has been set
  uint16_t divisor_ = 0;   // the count sounding at the stream's place
  int64_t tone_start_ = 0;
  uint16_t last_set_ = 0;  // the count the kit last asked for
  int64_t drain_to_ = 0;   // the sample a closing device plays on to: a stop's buffer
};

}  // namespace kit::wave

#endif
