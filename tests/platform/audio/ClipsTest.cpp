// The clip registry (names, lengths known before rendering, which clips render in the
// background), the library that renders each clip once, and the song sequencer's patterns.
#include "platform/audio/Clips.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestClips.hpp"
#include "platform/audio/Music.hpp"

namespace pw {
namespace {

TEST(AudioClipRegistry, KnowsItsClipsInOrderAndTheirLengthsBeforeRendering) {
  int renders = 0;
  ClipRegistry clips;
  auto counted = [&](double seconds) {
    return ClipDef{[seconds] { return synth::Frames(seconds); },
                   [&renders, seconds](const std::atomic<bool>*) {
                     ++renders;
                     return testing::Tone(seconds, 440);
                   }};
  };
  clips.Register("b", counted(0.5));
  clips.Register("a", counted(0.25));
  ClipDef slow = counted(2.0);
  slow.background = true;
  clips.Register("c", slow);
  clips.Register("b", counted(1.0));  // replaced: keeps its place
  EXPECT_EQ(clips.Names(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_FLOAT_EQ(clips.Duration("b"), 1.0f);
  EXPECT_FLOAT_EQ(clips.Duration("a"), 0.25f);
  EXPECT_EQ(renders, 0);
  EXPECT_TRUE(clips.RendersInBackground("c"));
  EXPECT_FALSE(clips.RendersInBackground("a"));

  auto clip = clips.Render("a");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->rate, synth::kRate);
  EXPECT_FLOAT_EQ(clip->Seconds(), clips.Duration("a"));
  EXPECT_EQ(renders, 1);

  for (const char* unknown : {"", "d", "A"}) {
    EXPECT_FALSE(clips.Knows(unknown)) << unknown;
    EXPECT_FALSE(clips.RendersInBackground(unknown)) << unknown;
    EXPECT_EQ(clips.Duration(unknown), 0.0f) << unknown;
    EXPECT_FALSE(clips.Render(unknown)) << unknown;
  }
}

TEST(AudioClipLibrary, RendersEachClipOnceAndShares) {
  testing::TuneRenders renders;
  ClipLibrary library(testing::TestClips(&renders));
  std::shared_ptr<const Clip> a, b;
  std::thread other([&] { a = library.Get("tune"); });
  b = library.Get("tune");
  other.join();
  EXPECT_TRUE(a);
  EXPECT_EQ(a, b);  // one render, both callers get it
  EXPECT_EQ(renders.started, 1);
  EXPECT_EQ(library.Find("tune"), a);
  EXPECT_FALSE(library.Find("beep"));  // Find never renders
  EXPECT_FALSE(library.Get("no_such_clip"));
  EXPECT_FALSE(library.Find("no_such_clip"));
}

TEST(AudioClipLibrary, ACancelledRenderIsNotKept) {
  testing::TuneRenders renders;
  ClipLibrary library(testing::TestClips(&renders));
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(library.Get("tune", &cancel));
  EXPECT_EQ(renders.cancelled, 1);
  EXPECT_FALSE(library.Find("tune"));
  EXPECT_TRUE(library.Get("tune"));           // asked again, it renders in full
  EXPECT_TRUE(library.Get("beep", &cancel));  // a clip that ignores the flag is kept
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

}  // namespace
}  // namespace pw
