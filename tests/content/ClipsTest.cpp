// The game's clips: every one registered, with its length and a level that never clips,
// deterministic, looping without a click where it loops, and songs that are whole songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "content/ClipNames.hpp"
#include "content/Content.hpp"
#include "content/Songs.hpp"
#include "platform/audio/Clips.hpp"

namespace purrwagon {
namespace {

namespace synth = pw::synth;
using pw::Clip;

const pw::ClipRegistry& Registry() {
  static const pw::ClipRegistry clips = [] {
    pw::ClipRegistry r;
    content::RegisterClips(r);
    return r;
  }();
  return clips;
}

// One library for the whole suite, so each clip is rendered once here too.
pw::ClipLibrary& Library() {
  static pw::ClipLibrary library(Registry());
  return library;
}

uint64_t Hash(const Clip& clip) {
  uint64_t h = 1469598103934665603ull;
  for (float s : clip.samples) {
    uint32_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

// The size of sample-to-sample steps at quantile q (0..1) over the whole clip.
float StepQuantile(const std::vector<float>& s, double q) {
  std::vector<float> steps;
  for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  return steps[static_cast<size_t>(q * static_cast<double>(steps.size() - 1))];
}

struct Expected {
  const char* name;
  float minSeconds, maxSeconds;
  bool loops;
};
const Expected kClips[] = {
    {clips::kMeow, 0.5f, 0.7f, false},        {clips::kCatch, 0.3f, 0.4f, false},
    {clips::kThud, 0.35f, 0.45f, false},      {clips::kWhoosh, 0.7f, 0.9f, false},
    {clips::kGameOver, 1.6f, 2.0f, false},    {clips::kEngine, 0.9f, 1.1f, true},
    {clips::kDriveMusic, 30.0f, 90.0f, true}, {clips::kLoopMusic, 30.0f, 90.0f, true},
};

TEST(GameClips, EveryClipHasItsLengthAndALevelThatNeverClips) {
  ASSERT_EQ(Registry().Names().size(), std::size(kClips));
  for (const auto& e : kClips) {
    SCOPED_TRACE(e.name);
    auto clip = Library().Get(e.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->rate, 44100);
    EXPECT_GE(clip->Seconds(), e.minSeconds);
    EXPECT_LE(clip->Seconds(), e.maxSeconds);
    EXPECT_FLOAT_EQ(content::ClipDuration(e.name), clip->Seconds());  // known before rendering
    EXPECT_EQ(Registry().RendersInBackground(e.name), std::string(e.name).rfind("music_", 0) == 0);
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GE(peak, 0.5f);  // and not a whisper
  }
  EXPECT_EQ(content::ClipDuration("no_such_clip"), 0.0f);
}

TEST(GameClips, AreTheSameEveryTimeAndDifferFromEachOther) {
  std::vector<uint64_t> hashes;
  for (const auto& name : Registry().Names()) {
    SCOPED_TRACE(name);
    auto again = Registry().Render(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(Hash(*again), Hash(*Library().Get(name)));
    hashes.push_back(Hash(*again));
  }
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end());
}

TEST(GameClips, LoopsJoinWithoutAClickAndEffectsStartAndEndAtRest) {
  for (const auto& e : kClips) {
    SCOPED_TRACE(e.name);
    const auto& s = Library().Get(e.name)->samples;
    const float jump = std::fabs(s.front() - s.back());
    if (e.loops) {
      EXPECT_LE(jump, StepQuantile(s, 0.75));
    } else {
      EXPECT_LT(std::fabs(s.front()), 0.01f);
      EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
  }
}

TEST(GameClips, MusicHasDrumsBassLeadAndChords) {
  for (const auto& song : {content::DriveSong(), content::LoopSong()}) {
    EXPECT_GE(synth::SongFrames(song), 30u * synth::kRate);
    for (auto part : {synth::Part::Kick, synth::Part::Snare, synth::Part::Hat, synth::Part::Bass,
                      synth::Part::Lead, synth::Part::Pad})
      EXPECT_TRUE(std::any_of(song.notes.begin(), song.notes.end(),
                              [&](const synth::SongNote& n) { return n.part == part; }))
          << "part " << static_cast<int>(part);
    for (const auto& n : song.notes) ASSERT_LT(n.step, song.bars * 16);
  }
}

// The strong form of "seamless": a song rendered as one loop is exactly what the same song
// sounds like in the middle of playing it twice in a row, tails and echoes included.
TEST(GameClips, ASongLoopIsTheSameAsItsOwnRepeat) {
  synth::Song once = content::DriveSong();
  once.notes.erase(std::remove_if(once.notes.begin(), once.notes.end(),
                                  [](const synth::SongNote& n) { return n.step < 20 * 16; }),
                   once.notes.end());
  for (auto& n : once.notes) n.step -= 20 * 16;  // the last four bars, with the fill and the echo
  once.bars = 4;
  synth::Song twice = once;
  for (const auto& n : once.notes) {
    twice.notes.push_back(n);
    twice.notes.back().step += once.bars * 16;
  }
  twice.bars = 8;
  const auto a = synth::RenderSong(once), b = synth::RenderSong(twice);
  ASSERT_EQ(b.size(), 2 * a.size());
  for (size_t i = 0; i < a.size(); i += 7)  // second lap of the repeat == the loop
    ASSERT_NEAR(b[a.size() + i], a[i], 2e-4f) << "sample " << i;
  for (size_t i = a.size() - 500; i < a.size(); ++i)  // and across the join
    ASSERT_NEAR(b[i], a[i], 2e-4f) << "sample " << i;
}

}  // namespace
}  // namespace purrwagon
