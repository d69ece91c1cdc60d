// SDL's audio for the PC speaker (audio.h).
#include "sdl/audio.h"

#include <algorithm>
#include <cstdio>

#include "core/speaker.h"
#include "platform/platform.h"

namespace kit::sdl {

namespace {

// The sample of SDL's stream at kit time t, before the offset: as
// KIT_SOUND_RECORD's file counts them, so a tone lasts as many samples.
int64_t sample_of(Nanos t) { return speaker::sample_of_clocks(speaker::clocks_at(t), 44100); }

// A quarter of full scale: a square wave is loud.
constexpr int16_t kHigh = 8192, kLow = -8192;

// ALSA's library, which SDL's ALSA driver loads, prints a screenful of its
// own on stderr when the machine has no sound card. Its error handler is
// set to one that prints nothing before SDL loads it: SDL then takes this
// same copy of the library, handler and all, and the kit's one line is all
// that is said. Where the library is not there, there is nothing to quiet.
void alsa_says_nothing(const char *, int, const char *, int, const char *, ...) {}

void *quiet_alsa() {
  std::string why;
  void *lib = platform::load_library("libasound.so.2", &why);
  if (!lib) return nullptr;
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(platform::symbol(lib, "snd_lib_error_set_handler")))
    set(alsa_says_nothing);
  return lib;
}

}  // namespace

bool Speaker::open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  // The termination signals are the kit's, whichever subsystem starts SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  alsa_ = quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr,
                 "kit: no sound: SDL's audio does not start (%s); the program runs on "
                 "without it\n",
                 SDL_GetError());
    release_alsa();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = callback;
  want.userdata = this;
  // SDL converts to what the device takes; the callback sees this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    std::fprintf(stderr,
                 "kit: no sound: no audio device opens (%s); the program runs on "
                 "without it\n",
                 SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    release_alsa();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Speaker::set(uint16_t divisor, Nanos at) {
  if (divisor == last_set_) return;
  last_set_ = divisor;
  if (!device_ && (divisor == 0 || !open())) return;
  SDL_LockAudioDevice(device_);
  const int64_t s = sample_of(at);
  // Where nothing sounds and nothing waits to, a change that the mapping
  // in force would put behind the callback, or far ahead of it (the first
  // one, or the device's clock gone apart from the kit's), begins a passage:
  // it is placed a lead ahead of the callback, and what follows keeps its
  // distance from it. Otherwise a rest keeps its length too.
  const int64_t kept = s + offset_;
  if (!anchored_ ||
      (count_ == 0 && divisor_ == 0 && (kept < generated_ || kept > generated_ + 4 * kLead))) {
    offset_ = generated_ + kLead - s;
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
      SDL_UnlockAudioDevice(device_);
      return;
    }
  }
  queue_[(head_ + count_) % kQueue] = Change{pos, divisor};
  ++count_;
  SDL_UnlockAudioDevice(device_);
}

void Speaker::callback(void *self, Uint8 *stream, int bytes) {
  static_cast<Speaker *>(self)->fill(reinterpret_cast<int16_t *>(stream),
                                     bytes / static_cast<int>(sizeof(int16_t)));
}

// The same wave as KIT_SOUND_RECORD's file: sample i of a tone the timer's
// output i * 1193182 / 44100 input clocks after it started.
void Speaker::fill(int16_t *out, int n) {
  for (int i = 0; i < n; ++i, ++generated_) {
    while (count_ > 0 && queue_[head_].sample <= generated_) {
      divisor_ = queue_[head_].divisor;
      if (divisor_ == 0) drain_to_ = generated_ + kBufferSamples;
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

void Speaker::close() {
  if (!device_) return;
  // A tone whose stop is queued (the last note of a tune) plays out, with
  // the buffer that holds its end: that is at most a lead and two buffers
  // away, some 50 ms.
  for (int i = 0; i < 40; ++i) {
    SDL_LockAudioDevice(device_);
    const Change *last = count_ > 0 ? &queue_[(head_ + count_ - 1) % kQueue] : nullptr;
    if (last && last->divisor == 0) drain_to_ = last->sample + kBufferSamples;
    const bool draining = generated_ < drain_to_;
    SDL_UnlockAudioDevice(device_);
    if (!draining) break;
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  release_alsa();
}

void Speaker::release_alsa() {
  // The library stays loaded for the rest of the run (platform.h), its
  // quiet handler with it.
  alsa_ = nullptr;
}

}  // namespace kit::sdl
