// The procedural clips: lengths, levels, determinism, seamless loops, and the library that
// renders each clip once.
#include "platform/audio/Clips.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/audio/Music.hpp"

namespace pw {
namespace {

// One library for the whole suite, so each clip is rendered once here too.
ClipLibrary& Library() {
  static ClipLibrary library;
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
    {"meow", 0.5f, 0.7f, false},         {"catch", 0.3f, 0.4f, false},
    {"thud", 0.35f, 0.45f, false},       {"whoosh", 0.7f, 0.9f, false},
    {"gameover", 1.6f, 2.0f, false},     {"engine", 0.9f, 1.1f, true},
    {"music_drive", 30.0f, 90.0f, true}, {"music_loop", 30.0f, 90.0f, true},
};

TEST(AudioClips, EveryClipHasItsLengthAndALevelThatNeverClips) {
  ASSERT_EQ(ClipNames().size(), std::size(kClips));
  for (const auto& e : kClips) {
    SCOPED_TRACE(e.name);
    auto clip = Library().Get(e.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->rate, 44100);
    EXPECT_GE(clip->Seconds(), e.minSeconds);
    EXPECT_LE(clip->Seconds(), e.maxSeconds);
    EXPECT_FLOAT_EQ(ClipDuration(e.name), clip->Seconds());  // known before rendering
    EXPECT_EQ(IsMusicClip(e.name), std::string(e.name).rfind("music_", 0) == 0);
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GE(peak, 0.5f);  // and not a whisper
  }
}

TEST(AudioClips, AreTheSameEveryTimeAndDifferFromEachOther) {
  std::vector<uint64_t> hashes;
  for (const auto& name : ClipNames()) {
    SCOPED_TRACE(name);
    auto again = RenderClip(name);
    ASSERT_TRUE(again);
    EXPECT_EQ(Hash(*again), Hash(*Library().Get(name)));
    hashes.push_back(Hash(*again));
  }
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end());
}

TEST(AudioClips, LoopsJoinWithoutAClickAndEffectsStartAndEndAtRest) {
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

TEST(AudioClips, MusicHasDrumsBassLeadAndChords) {
  for (const auto& song : {synth::DriveSong(), synth::LoopSong()}) {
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
TEST(AudioClips, ASongLoopIsTheSameAsItsOwnRepeat) {
  synth::Song once = synth::DriveSong();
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

TEST(AudioClips, PatternsBecomeNotes) {
  constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  synth::Song song;
  synth::AddMelody(song, synth::Part::Lead, 1, "a--.h-A.", 69, kMinor);
  ASSERT_EQ(song.notes.size(), 3u);
  EXPECT_EQ(song.notes[0].step, 16);  // bar 1
  EXPECT_EQ(song.notes[0].steps, 3);
  EXPECT_EQ(song.notes[0].midi, 69);
  EXPECT_EQ(song.notes[1].step, 20);
  EXPECT_EQ(song.notes[1].midi, 81);  // 'h' is an octave above 'a'
  EXPECT_EQ(song.notes[2].midi, 57);  // capitals an octave lower
  song.notes.clear();
  synth::AddBass(song, 0, "r.f.o---", {45, true});
  ASSERT_EQ(song.notes.size(), 3u);
  EXPECT_EQ(song.notes[1].midi, 52);
  EXPECT_EQ(song.notes[2].midi, 57);
  EXPECT_EQ(song.notes[2].steps, 4);
  EXPECT_EQ((synth::Chord{60, false}.Tone(4)), 76);  // third, an octave up
  EXPECT_EQ((synth::Chord{57, true}.Tone(1)), 60);
}

TEST(AudioClipLibrary, RendersEachClipOnceAndShares) {
  ClipLibrary library;
  std::shared_ptr<const Clip> a, b;
  std::thread other([&] { a = library.Get("music_loop"); });
  b = library.Get("music_loop");
  other.join();
  EXPECT_TRUE(a);
  EXPECT_EQ(a, b);  // one render, both callers get it
  EXPECT_EQ(library.Find("music_loop"), a);
  EXPECT_FALSE(library.Find("meow"));  // Find never renders
  EXPECT_FALSE(library.Get("no_such_clip"));
  EXPECT_EQ(ClipDuration("no_such_clip"), 0.0f);
}

TEST(AudioClipLibrary, ACancelledRenderIsNotKept) {
  ClipLibrary library;
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(library.Get("music_drive", &cancel));
  EXPECT_FALSE(library.Find("music_drive"));
  EXPECT_TRUE(library.Get("meow", &cancel));  // effects are too short to cancel
}

}  // namespace
}  // namespace pw
