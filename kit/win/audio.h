// The PC speaker in the Windows window: the system's wave output (waveOut)
// plays the square wave of the timer's divided frequency, the changes at the
// kit's times (backend/square_wave.h), 44100 Hz 16-bit mono.
//
// No device is opened until the program first sounds a tone, so a program
// that plays nothing opens none. Where none can be opened, one line on
// stderr says so and the program runs on without sound.
#ifndef KIT_WIN_AUDIO_H
#define KIT_WIN_AUDIO_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, whose types it takes.
#include <mmsystem.h>

#include <cstdint>

#include "backend/square_wave.h"
#include "core/types.h"

namespace kit::win {

class Speaker {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker &) = delete;
  Speaker &operator=(const Speaker &) = delete;

  // From `at` on the kit's clock, count `divisor` (0: quiet).
  void set(uint16_t divisor, Nanos at);
  // Lets a queued stop play out, then stops the sound and releases the
  // device.
  void close();

 private:
  // A few small buffers queued with the device: each is handed back as it
  // has played, refilled and queued again by the feeding thread.
  static constexpr int kBuffers = 4;
  static constexpr int kBufferSamples = 1024;
  // A change is played this many samples past those handed over when a
  // passage of sound begins: two buffers, so that it is still ahead when
  // the next buffer is filled.
  static constexpr int64_t kLead = 2 * kBufferSamples;

  bool open();
  static DWORD WINAPI feed_thread(void *self);
  void feed();
  // Fills and queues every buffer the device has handed back.
  void refill();

  bool tried_ = false;  // a device was asked for, once
  HWAVEOUT device_ = nullptr;
  HANDLE done_ = nullptr;  // signalled by the device as each buffer plays out
  HANDLE thread_ = nullptr;
  CRITICAL_SECTION lock_;
  // Under lock_, but for asks() (the kit's thread alone).
  wave::SquareWave wave_{kBufferSamples, kLead};
  bool stopping_ = false;  // the feeding thread queues no more and ends
  WAVEHDR headers_[kBuffers]{};
  int next_ = 0;  // the buffer the device hands back next
  int16_t samples_[kBuffers][kBufferSamples]{};
};

}  // namespace kit::win

#endif
