// The tune example, headless, end to end: its KIT_SOUND_RECORD file is the
// WAV computed here from the tune's notes, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run.h"

namespace {

const std::string kTune = TUNE_DIR "/tune";

// The tune as its notes are written: E E F G G F E D C C D E E D D, a rest.
struct Note {
  int hz, ticks;
};
constexpr int C4 = 262, D4 = 294, E4 = 330, F4 = 349, G4 = 392;
constexpr Note kNotes[] = {{E4, 4}, {E4, 4}, {F4, 4}, {G4, 4}, {G4, 4}, {F4, 4}, {E4, 4}, {D4, 4},
                           {C4, 4}, {C4, 4}, {D4, 4}, {E4, 4}, {E4, 6}, {D4, 2}, {D4, 8}, {0, 4}};

constexpr int64_t kPit = 1193182, kRate = 44100;

// Tick n starts at this sample.
int64_t tick_sample(int64_t n) { return n * 65536 * kRate / kPit; }

void put16(std::string &b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string &b, uint32_t v) {
  put16(b, static_cast<int>(v & 0xFFFF));
  put16(b, static_cast<int>(v >> 16));
}

// A tone of count d over samples [from, to): sample n is the timer's
// output (n - from) * 1193182 / 44100 clocks after the count was loaded,
// high for the first (d + 1) / 2 clocks of each period.
void tone(std::string &b, int64_t from, int64_t to, int64_t d) {
  for (int64_t n = from; n < to; ++n) {
    const int64_t clocks = (n - from) * kPit / kRate;
    put16(b, d == 0 ? 0 : clocks % d < (d + 1) / 2 ? 8192 : -8192);
  }
}

// Each note from the tick the one before it ended, at the count nearest to
// 1193182 / hz; then the beep, count 1024 for 3 ticks, and the end.
std::string computed_wav() {
  std::string samples;
  int64_t tick = 0;
  for (const Note &n : kNotes) {
    const int64_t d = n.hz ? (kPit + n.hz / 2) / n.hz : 0;
    tone(samples, tick_sample(tick), tick_sample(tick + n.ticks), d);
    tick += n.ticks;
  }
  tone(samples, tick_sample(tick), tick_sample(tick + 3), 1024);
  std::string wav = "RIFF";
  put32(wav, static_cast<uint32_t>(36 + samples.size()));
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, kRate);
  put32(wav, kRate * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, static_cast<uint32_t>(samples.size()));
  return wav + samples;
}

TEST(Tune, ItsWavIsTheOneComputedFromTheNotes) {
  const std::string dir = test::temp_dir();
  const test::Run run =
      test::run_program(kTune, {"KIT_VIDEO=headless", "KIT_SOUND_RECORD=" + dir + "/tune.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string got = test::read_file(dir + "/tune.wav"), want = computed_wav();
  ASSERT_EQ(got.size(), want.size());
  size_t first = 0;
  while (first < got.size() && got[first] == want[first]) ++first;
  EXPECT_EQ(first, got.size()) << "the first byte that differs, at sample "
                               << (static_cast<int64_t>(first) - 44) / 2;
}

}  // namespace
