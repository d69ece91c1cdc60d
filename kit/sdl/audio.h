// The PC speaker in the window's build: SDL's audio plays the square wave
// of the timer's divided frequency, the changes at the kit's times.
//
// No audio device is opened until the program first sounds a tone, so a
// program that plays nothing opens none. Where none can be opened, one line
// on stderr says so and the program runs on without sound.
#ifndef KIT_SDL_AUDIO_H
#define KIT_SDL_AUDIO_H

#include <SDL.h>

#include <cstdint>

#include "core/types.h"

namespace kit::sdl {

class Speaker {
 public:
  Speaker() = default;
  ~Speaker() { close(); }
  Speaker(const Speaker &) = delete;
  Speaker &operator=(const Speaker &) = delete;

  // From `at` on the kit's clock, count `divisor` (0: quiet).
  void set(uint16_t divisor, Nanos at);
  // Stops the sound and releases the device.
  void close();

 private:
  static constexpr int kRate = 44100;
  static constexpr int kBufferSamples = 512;
  // A change is played this many samples after the callback's place when a
  // passage of sound begins; the changes after it keep their spacing from
  // it. Two buffers: the callback hands SDL a buffer ahead of what sounds.
  static constexpr int64_t kLead = 2 * kBufferSamples;
  static constexpr int kQueue = 256;

  struct Change {
    int64_t sample;
    uint16_t divisor;
  };

  bool open();
  void release_alsa();
  static void callback(void *self, Uint8 *stream, int bytes);
  void fill(int16_t *out, int n);

  bool tried_ = false;    // a device was asked for, once
  void *alsa_ = nullptr;  // ALSA's library, quietened (audio.cpp)
  SDL_AudioDeviceID device_ = 0;
  // Shared with the callback, under the device's lock.
  Change queue_[kQueue];
  int head_ = 0, count_ = 0;
  int64_t generated_ = 0;  // samples handed to SDL so far
  int64_t offset_ = 0;     // a change at kit time t plays at sample_of(t) + offset_
  bool anchored_ = false;  // offset_ has been set
  uint16_t divisor_ = 0;   // the count sounding at the callback's place
  int64_t tone_start_ = 0;
  uint16_t last_set_ = 0;  // the count the kit last asked for
  int64_t drain_to_ = 0;   // the sample a closing device plays on to: a stop's buffer
};

}  // namespace kit::sdl

#endif
