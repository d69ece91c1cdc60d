#include "wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/printable.h"
#include "core/speaker.h"
#include "ending.h"

namespace kit {

namespace {

constexpr int kHeaderBytes = 44;

void put32(unsigned char *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put16(unsigned char *p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// A canonical PCM WAV header for `samples` 16-bit mono samples.
void header(unsigned char *h, int64_t samples) {
  const uint32_t data = static_cast<uint32_t>(samples * 2);
  std::memcpy(h, "RIFF", 4);
  put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);  // the format chunk's size
  put16(h + 20, 1);   // PCM
  put16(h + 22, 1);   // one channel
  put32(h + 24, static_cast<uint32_t>(SoundRecord::kRate));
  put32(h + 28, static_cast<uint32_t>(SoundRecord::kRate * 2));  // bytes a second
  put16(h + 32, 2);                                              // bytes a sample
  put16(h + 34, 16);                                             // bits a sample
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, data);
}

}  // namespace

int64_t SoundRecord::sample_at(Nanos t) {
  return speaker::sample_of_clocks(speaker::clocks_at(t), kRate);
}

bool SoundRecord::start(const std::string &path, std::string *error) {
  std::string why;
  if (!file_.open(path, &why)) {
    *error = "KIT_SOUND_RECORD=" + printable(path) + ": " + why;
    return false;
  }
  path_ = path;
  // The sizes are put in when the run ends; one that is written where it
  // is and cannot be gone back over (a pipe) keeps these, the largest.
  unsigned char h[kHeaderBytes];
  header(h, kMaxSamples);
  if (std::fwrite(h, 1, sizeof h, file_.stream()) != sizeof h) fail(std::strerror(errno));
  return true;
}

void SoundRecord::fail(const std::string &why) {
  failed_ = true;
  file_.discard();
  output_failed("KIT_SOUND_RECORD=" + printable(path_) + ": " + why);
}

void SoundRecord::render_to(int64_t end) {
  if (!on() || failed_ || full_ || end <= written_) return;
  if (end > kMaxSamples) {
    end = kMaxSamples;
    full_ = true;
    std::fprintf(stderr,
                 "kit: KIT_SOUND_RECORD=%s: the run is longer than a WAV file holds at %lld "
                 "samples a second; the sound after %lld samples is left out\n",
                 printable(path_).c_str(), static_cast<long long>(kRate),
                 static_cast<long long>(kMaxSamples));
  }
  unsigned char buffer[8192];
  const int per_buffer = static_cast<int>(sizeof buffer / 2);
  while (written_ < end) {
    const int n = static_cast<int>(std::min<int64_t>(end - written_, per_buffer));
    for (int i = 0; i < n; ++i) {
      int16_t v = 0;
      if (divisor_)
        v = speaker::sample_high(written_ + i - tone_start_, kRate, divisor_) ? kHigh : kLow;
      put16(buffer + 2 * i, static_cast<uint16_t>(v));
    }
    if (std::fwrite(buffer, 2, static_cast<size_t>(n), file_.stream()) != static_cast<size_t>(n)) {
      fail(std::strerror(errno));
      return;
    }
    written_ += n;
  }
}

void SoundRecord::set(Nanos t, uint16_t divisor) {
  if (!on() || failed_) return;
  const int64_t at = sample_at(t);
  render_to(at);
  divisor_ = divisor;
  tone_start_ = std::max(at, written_);
}

void SoundRecord::finish(Nanos t) {
  if (!on() || failed_) return;
  render_to(sample_at(t));
  if (!on()) return;  // a write failed
  // Back to the header for the sizes, where the file can be gone back over.
  FILE *f = file_.stream();
  unsigned char h[kHeaderBytes];
  header(h, written_);
  if (std::fflush(f) == 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    if (std::fwrite(h, 1, sizeof h, f) != sizeof h) {
      fail(std::strerror(errno));
      return;
    }
  }
  std::string why;
  if (!file_.commit(&why)) fail(why);
}

}  // namespace kit
