// KIT_SOUND_RECORD's file (wav_writer.cpp): its header, and its samples
// against ones computed here from the tones, tick by tick.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "run.h"
#include "wav_writer.h"

namespace {

using kit::clock::start_of_tick;

uint32_t le32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Tick n's first sample at 44100 a second.
int64_t tick_sample(int64_t n) { return n * 65536 * 44100 / 1193182; }

struct Tone {
  kit::Nanos at;
  uint16_t divisor;  // 0: quiet
};

TEST(SoundRecord, SamplesFollowTheTonesToTheTick) {
  const std::string path = test::temp_dir() + "/sound.wav";
  // Back to back at ticks, one change within a tick, a rest, and the end
  // within a tick as well; the second tone spans more than a buffer.
  const kit::Nanos within = start_of_tick(6) + 12'345'678;
  const Tone tones[] = {{start_of_tick(1), 2712},
                        {start_of_tick(2), 1024},
                        {start_of_tick(5), 0},
                        {within, 3},
                        {start_of_tick(7), 0}};
  const kit::Nanos end = start_of_tick(8) + 1'000'000;
  kit::SoundRecord record;
  std::string error;
  ASSERT_TRUE(record.start(path, &error)) << error;
  for (const Tone &t : tones) record.set(t.at, t.divisor);
  struct stat st;
  EXPECT_NE(::stat(path.c_str(), &st), 0) << "the file has its name before the run ends";
  record.finish(end);

  // The sample a time falls in: the timer's clocks at it, then the sample
  // of that clock, both rounded down.
  auto sample_of = [](kit::Nanos t) {
    const int64_t clocks = static_cast<int64_t>(static_cast<__int128>(t) * 1193182 / 1000000000);
    return static_cast<int64_t>(static_cast<__int128>(clocks) * 44100 / 1193182);
  };
  ASSERT_EQ(sample_of(start_of_tick(2)), tick_sample(2));
  std::vector<int16_t> want(static_cast<size_t>(sample_of(end)), 0);
  for (size_t i = 0; i < std::size(tones); ++i) {
    const uint16_t d = tones[i].divisor;
    if (!d) continue;
    const int64_t from = sample_of(tones[i].at), to = sample_of(tones[i + 1].at);
    for (int64_t n = from; n < to; ++n) {
      const int64_t clocks = (n - from) * 1193182 / 44100;
      want[static_cast<size_t>(n)] = clocks % d < (d + 1) / 2 ? 8192 : -8192;
    }
  }

  const std::string b = test::read_file(path);
  ASSERT_EQ(b.size(), 44 + 2 * want.size());
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  const unsigned char fmt[] = {16,   0,    0, 0, 1, 0, 1,  0, 0x44, 0xAC, 0, 0,  // PCM, mono, 44100
                               0x88, 0x58, 1, 0, 2, 0, 16, 0};  // 88200 B/s, 16 bits
  EXPECT_EQ(std::memcmp(b.data() + 16, fmt, sizeof fmt), 0);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(le32(b, 40), 2 * want.size());
  size_t wrong = 0, first_wrong = 0;
  for (size_t n = 0; n < want.size(); ++n) {
    const int16_t got = static_cast<int16_t>(static_cast<unsigned char>(b[44 + 2 * n]) |
                                             static_cast<unsigned char>(b[45 + 2 * n]) << 8);
    if (got != want[n] && wrong++ == 0) first_wrong = n;
  }
  EXPECT_EQ(wrong, 0u) << "the first at sample " << first_wrong;
}

// A refused run leaves no file behind, nor its temporary one.
TEST(SoundRecord, DroppedLeavesNothing) {
  const std::string dir = test::temp_dir();
  kit::SoundRecord record;
  std::string error;
  ASSERT_TRUE(record.start(dir + "/sound.wav", &error)) << error;
  record.set(start_of_tick(1), 2712);
  record.drop();
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
