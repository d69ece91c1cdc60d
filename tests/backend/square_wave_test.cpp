// The speaker's wave as the window back-ends play it: changes at the kit's
// times placed at samples, their spacing kept, and the square wave of each
// count sample by sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend/square_wave.h"
#include "core/speaker.h"

namespace kit::wave {
namespace {

// Small buffers and lead, so that the cases stay short.
constexpr int kBuffer = 8;
constexpr int64_t kLead = 16;

// The first kit time that falls at sample s of the stream.
Nanos at_sample(int64_t s) {
  const int64_t clocks = (s * clock::kPitHz + kRate - 1) / kRate;
  return speaker::time_of_clocks(clocks);
}

std::vector<int16_t> play(SquareWave &w, int n) {
  std::vector<int16_t> out(n);
  w.fill(out.data(), n);
  return out;
}

// Each span sounds `divisor` (0: quiet) for `samples`, its wave starting
// afresh, as the timer's does when a count is loaded.
struct Span {
  uint16_t divisor;
  int samples;
};
std::vector<int16_t> expected(std::initializer_list<Span> spans) {
  std::vector<int16_t> out;
  for (const Span &s : spans)
    for (int i = 0; i < s.samples; ++i)
      out.push_back(s.divisor == 0 ? 0 : speaker::sample_high(i, kRate, s.divisor) ? kHigh : kLow);
  return out;
}

TEST(BackendSquareWave, SamplesAreTheTimersSquareWave) {
  // A count of 4: the timer is high for 2 input clocks of 4; at 44100 Hz a
  // sample is some 27 input clocks, so the samples fall where the clocks
  // say, not on a plain alternation.
  SquareWave w(kBuffer, kLead);
  w.set(4, at_sample(0));
  const std::vector<int16_t> got = play(w, kLead + 40);
  for (int i = 0; i < 40; ++i) {
    const int64_t clocks = int64_t{i} * clock::kPitHz / kRate;
    EXPECT_EQ(got[kLead + i], clocks % 4 < 2 ? kHigh : kLow) << "sample " << i;
  }
  // Not every sample the same: it is a wave.
  EXPECT_NE(std::vector<int16_t>(got.begin() + kLead, got.end()),
            std::vector<int16_t>(40, got[kLead]));
}

TEST(BackendSquareWave, APassageBeginsALeadAheadAndKeepsItsSpacing) {
  // The kit's clock stands far from the stream's: the first change lands a
  // lead past what was handed over, and the changes after it keep their
  // distances in samples, a rest included.
  const int64_t t0 = 5'000'000;
  SquareWave w(kBuffer, kLead);
  EXPECT_EQ(play(w, 3), expected({{0, 3}}));
  w.set(100, at_sample(t0));
  w.set(0, at_sample(t0 + 30));
  w.set(60, at_sample(t0 + 37));
  w.set(0, at_sample(t0 + 50));
  EXPECT_EQ(play(w, kLead + 60), expected({{0, kLead}, {100, 30}, {0, 7}, {60, 13}, {0, 10}}));
}

TEST(BackendSquareWave, PlacesChangesThatComeLateOrTogether) {
  const struct {
    const char *what;
    // Changes at samples of the kit's clock, made after `played` samples.
    int played;
    std::vector<std::pair<uint16_t, int64_t>> changes;
    std::vector<int16_t> want;  // the next kLead + 40 samples
  } cases[] = {
      {"at the same sample the later change alone counts",
       0,
       {{100, 0}, {200, 0}, {0, 20}},
       expected({{0, kLead}, {200, 20}, {0, 20}})},
      {"a change of the same sample as a queued one replaces it, a rest too",
       0,
       {{100, 0}, {0, 10}, {300, 10}, {0, 25}},
       expected({{0, kLead}, {100, 10}, {300, 15}, {0, 15}})},
      {"a change that goes back in time takes the last one's place",
       0,
       {{100, 0}, {200, 10}, {0, 5}, {0, 30}},
       expected({{0, kLead}, {100, 10}, {0, 30}})},
  };
  for (const auto &c : cases) {
    SquareWave w(kBuffer, kLead);
    play(w, c.played);
    for (const auto &[d, s] : c.changes) w.set(d, at_sample(s));
    EXPECT_EQ(play(w, kLead + 40), c.want) << c.what;
  }
}

TEST(BackendSquareWave, SilenceLetsTheNextPassageFindItsPlaceAgain) {
  SquareWave w(kBuffer, kLead);
  w.set(100, at_sample(0));
  w.set(0, at_sample(10));
  play(w, kLead + 10);
  // While it is quiet, a change that the mapping in force puts behind the
  // stream (a wait that woke late) begins a new passage a lead ahead.
  play(w, 40);
  w.set(200, at_sample(20));
  EXPECT_EQ(play(w, kLead + 10), expected({{0, kLead}, {200, 10}}));
  // While a tone sounds, a late change is played at once rather than
  // moving the mapping: the tone already playing keeps its place.
  play(w, 100);
  w.set(0, at_sample(30));
  EXPECT_EQ(play(w, 5), expected({{0, 5}}));
}

TEST(BackendSquareWave, AFullQueueTakesTheNewestInPlaceOfTheLast) {
  SquareWave w(kBuffer, kLead);
  for (int i = 0; i < 300; ++i) w.set(i % 2 ? 0 : 100, at_sample(i));
  w.set(0, at_sample(400));
  const std::vector<int16_t> got = play(w, kLead + 300);
  // The 256th change was overwritten by every later one, the stop last: it
  // is quiet from there on.
  EXPECT_EQ(std::vector<int16_t>(got.begin() + kLead + 255, got.end()),
            std::vector<int16_t>(300 - 255, 0));
  EXPECT_EQ(got[kLead], expected({{100, 1}})[0]);
}

TEST(BackendSquareWave, AsksOnlyForADifferentCount) {
  SquareWave w(kBuffer, kLead);
  EXPECT_FALSE(w.asks(0)) << "the speaker starts quiet";
  EXPECT_TRUE(w.asks(100));
  EXPECT_FALSE(w.asks(100));
  EXPECT_TRUE(w.asks(0));
  EXPECT_TRUE(w.asks(100));
}

TEST(BackendSquareWave, DrainsUntilAStopsBufferHasBeenHandedOver) {
  SquareWave w(kBuffer, kLead);
  EXPECT_FALSE(w.draining()) << "nothing was played";
  w.set(100, at_sample(0));
  EXPECT_FALSE(w.draining()) << "a tone never stopped holds nothing";
  w.set(0, at_sample(10));
  // The stop plays at kLead + 10; the buffer after it is handed over by
  // kLead + 10 + kBuffer.
  EXPECT_TRUE(w.draining());
  play(w, kLead + 10 + kBuffer - 1);
  EXPECT_TRUE(w.draining());
  play(w, 1);
  EXPECT_FALSE(w.draining());
  EXPECT_EQ(w.generated(), kLead + 10 + kBuffer);
}

}  // namespace
}  // namespace kit::wave
