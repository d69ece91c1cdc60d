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

#include "backend/square_wave.h"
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
  static constexpr int kBufferSamples = 512;
  // A change is played this many samples after the callback's place when a
  // passage of sound begins; the changes after it keep their spacing from
  // it. Two buffers: the callback hands SDL a buffer ahead of what sounds.
  static constexpr int64_t kLead = 2 * kBufferSamples;

  bool open();
  void release_alsa();
  static void callback(void *self, Uint8 *stream, int bytes);

  bool tried_ = false;    // a device was asked for, once
  void *alsa_ = nullptr;  // ALSA's library, quietened (audio.cpp)
  SDL_AudioDeviceID device_ = 0;
  // Shared with the callback, under the device's lock, but for asks().
  wave::SquareWave wave_{kBufferSamples, kLead};
};

}  // namespace kit::sdl

#endif
