// SDL's audio for the PC speaker (audio.h).
#include "sdl/audio.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace kit::sdl {

namespace {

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
  want.freq = wave::kRate;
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
  if (!wave_.asks(divisor)) return;
  if (!device_ && (divisor == 0 || !open())) return;
  SDL_LockAudioDevice(device_);
  wave_.set(divisor, at);
  SDL_UnlockAudioDevice(device_);
}

void Speaker::callback(void *self, Uint8 *stream, int bytes) {
  static_cast<Speaker *>(self)->wave_.fill(reinterpret_cast<int16_t *>(stream),
                                           bytes / static_cast<int>(sizeof(int16_t)));
}

void Speaker::close() {
  if (!device_) return;
  // A tone whose stop is queued (the last note of a tune) plays out, with
  // the buffer that holds its end: that is at most a lead and two buffers
  // away, some 50 ms.
  for (int i = 0; i < 40; ++i) {
    SDL_LockAudioDevice(device_);
    const bool draining = wave_.draining();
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
