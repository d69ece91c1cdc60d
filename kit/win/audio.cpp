// The system's wave output for the PC speaker (audio.h).
#include "win/audio.h"

#include <cstdio>

namespace kit::win {

Speaker::Speaker() { InitializeCriticalSection(&lock_); }

Speaker::~Speaker() {
  close();
  DeleteCriticalSection(&lock_);
}

bool Speaker::open() {
  if (tried_) return device_ != nullptr;
  tried_ = true;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = wave::kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = sizeof(int16_t);
  format.nAvgBytesPerSec = wave::kRate * sizeof(int16_t);
  // The device signals the event as each buffer comes back played; the
  // feeding thread waits on it (a callback function may not queue buffers).
  done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const MMRESULT r = done_ ? waveOutOpen(&device_, WAVE_MAPPER, &format,
                                         reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT)
                           : MMSYSERR_NOMEM;
  if (r != MMSYSERR_NOERROR) {
    char why[MAXERRORLENGTH] = "";
    if (waveOutGetErrorTextA(r, why, sizeof why) != MMSYSERR_NOERROR)
      std::snprintf(why, sizeof why, "error %u", static_cast<unsigned>(r));
    std::fprintf(stderr,
                 "kit: no sound: no audio device opens (%s); the program runs on "
                 "without it\n",
                 why);
    device_ = nullptr;
    if (done_) CloseHandle(done_);
    done_ = nullptr;
    return false;
  }
  for (WAVEHDR &h : headers_) {
    h.lpData = reinterpret_cast<LPSTR>(samples_[&h - headers_]);
    h.dwBufferLength = sizeof samples_[0];
    waveOutPrepareHeader(device_, &h, sizeof h);
    // Taken as played: the first refill queues every buffer.
    h.dwFlags |= WHDR_DONE;
  }
  EnterCriticalSection(&lock_);
  refill();
  LeaveCriticalSection(&lock_);
  thread_ = CreateThread(nullptr, 0, feed_thread, this, 0, nullptr);
  return true;
}

void Speaker::set(uint16_t divisor, Nanos at) {
  if (!wave_.asks(divisor)) return;
  if (!device_ && (divisor == 0 || !open())) return;
  EnterCriticalSection(&lock_);
  wave_.set(divisor, at);
  LeaveCriticalSection(&lock_);
}

DWORD WINAPI Speaker::feed_thread(void *self) {
  static_cast<Speaker *>(self)->feed();
  return 0;
}

void Speaker::feed() {
  for (;;) {
    WaitForSingleObject(done_, INFINITE);
    EnterCriticalSection(&lock_);
    const bool stop = stopping_;
    if (!stop) refill();
    LeaveCriticalSection(&lock_);
    if (stop) return;
  }
}

void Speaker::refill() {
  // The device hands the buffers back in the order they were queued.
  while (headers_[next_].dwFlags & WHDR_DONE) {
    WAVEHDR &h = headers_[next_];
    wave_.fill(samples_[next_], kBufferSamples);
    waveOutWrite(device_, &h, sizeof h);
    next_ = (next_ + 1) % kBuffers;
  }
}

void Speaker::close() {
  if (!device_) return;
  // A tone whose stop is queued (the last note of a tune) plays out, with
  // the buffer that holds its end: that is a lead and a buffer past what
  // was handed over at most, some 70 ms; then the buffers queued before it,
  // some 90 ms more.
  for (int i = 0; i < 60; ++i) {
    EnterCriticalSection(&lock_);
    const bool draining = wave_.draining();
    LeaveCriticalSection(&lock_);
    if (!draining) break;
    Sleep(5);
  }
  EnterCriticalSection(&lock_);
  stopping_ = true;
  LeaveCriticalSection(&lock_);
  SetEvent(done_);
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  for (int i = 0; i < 60; ++i) {
    bool all = true;
    for (const WAVEHDR &h : headers_) all = all && (h.dwFlags & WHDR_DONE);
    if (all) break;
    Sleep(5);
  }
  waveOutReset(device_);
  for (WAVEHDR &h : headers_) waveOutUnprepareHeader(device_, &h, sizeof h);
  waveOutClose(device_);
  device_ = nullptr;
  CloseHandle(done_);
  done_ = nullptr;
}

}  // namespace kit::win
