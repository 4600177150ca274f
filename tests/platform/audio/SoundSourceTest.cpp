// SoundSource in a real World: state only without a device, and the calls it makes on a voice
// when there is one.
#include "platform/audio/SoundSource.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/world/World.hpp"

namespace pw {
namespace {

// The world starts without a sound device, so a source has to work out from game time whether it
// is still playing. Tests that want a device pass a FakeAudio to SetAudio and inspect the voices
// it handed out.
class SoundSourceTest : public ::testing::Test {
 protected:
  SoundSourceTest() { log.SetEcho(false); }

  // The object has not been through a frame yet when this returns, so a test can still set
  // start-time fields such as playOnStart before the first Frame.
  SoundSource& Make(const std::string& name, float length = 0.5f, bool loop = false) {
    auto& source = world.CreateObject(name).Add<SoundSource>();
    source.clip = "meow";
    source.clipLength = length;
    source.loop = loop;
    return source;
  }
  void Run(float seconds) {
    // Rounds to whole 60 Hz frames: 0.45 s is 27 frames. Truncating could lose a frame when a
    // float difference such as 0.55 - 0.45 lands just under a whole number.
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i)
      world.Frame(1 / 60.f);
  }
  int Count(const char* action) { return world.Events().Count("sound", "action", action); }

  // Declaration order matters: the database is built with the log, and the world with both, so
  // they must be constructed first and destroyed last.
  Log log;
  Database db = Database::InMemory(log);
  World world{{}, db, log};
};

TEST_F(SoundSourceTest, WithoutADeviceAClipPlaysForItsLengthOverPitch) {
  struct Case {
    float pitch;
    bool loop;
    float stillPlayingAt, stoppedBy;  // seconds of game time after Play
  };
  // A 0.5 s clip lasts 0.5 / pitch: 0.25 s at pitch 2 and 1 s at pitch 0.5, so each one-shot's two
  // times bracket its end. The loop is checked after ten clip lengths, and -1 skips the check that
  // it stopped.
  const Case cases[] = {
      {1.0f, false, 0.45f, 0.55f},
      {2.0f, false, 0.2f, 0.3f},
      {0.5f, false, 0.95f, 1.05f},
      {1.0f, true, 5.0f, -1},
  };
  world.Frame(1 / 60.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? ", loop" : ""));
    auto& source = Make("cat", 0.5f, c.loop);
    source.SetPitch(c.pitch);
    EXPECT_FALSE(source.Playing());
    source.Play();
    EXPECT_TRUE(source.Playing());
    Run(c.stillPlayingAt);
    EXPECT_TRUE(source.Playing());
    if (c.stoppedBy > 0) {
      Run(c.stoppedBy - c.stillPlayingAt);
      EXPECT_FALSE(source.Playing());
    }
    source.Stop();
  }
}

TEST_F(SoundSourceTest, PlayRestartsAndPausedTimeDoesNotCount) {
  auto& source = Make("cat", 0.5f);
  source.Play();
  Run(0.4f);
  source.Play();  // from the top again
  // 0.8 s have passed since the first Play but 0.4 s since the second, so the 0.5 s clip is still
  // playing only if Play reset the clock.
  Run(0.4f);
  EXPECT_TRUE(source.Playing());
  world.Loop().SetSuspended(true);  // an advert: no game time passes
  Run(1.0f);
  EXPECT_TRUE(source.Playing());
  world.Loop().SetSuspended(false);
  // Counted game time is now 0.4 + 0.2 = 0.6 s, past the clip's end; the suspended second is not
  // part of it.
  Run(0.2f);
  EXPECT_FALSE(source.Playing());
}

TEST_F(SoundSourceTest, EveryControlIsATraceEventAndPitchOnlyWhenItChanges) {
  auto& source = Make("Engine");
  source.Play();
  source.SetMute(true);
  source.SetMute(false);
  source.Stop();
  for (float p : {1.0f, 1.5f, 1.5f, 1.5f, 0.8f}) source.SetPitch(p);
  EXPECT_EQ(Count("play"), 1);
  EXPECT_EQ(Count("mute"), 1);
  EXPECT_EQ(Count("unmute"), 1);
  EXPECT_EQ(Count("stop"), 1);
  EXPECT_EQ(Count("pitch"), 2);  // 1.0 is the pitch it already had; 1.5 once
  // One each of play, mute, unmute and stop, plus the two pitch changes. Pitch changes made after
  // Stop are recorded too.
  EXPECT_EQ(world.Events().Count("sound", "source", "Engine"), 6);
  EXPECT_EQ(world.Events().Count("sound", "value", 1.5f), 1);
  EXPECT_TRUE(source.Mute() == false && source.Pitch() == 0.8f);
  // The loop would pass with nothing to look at; the play count of 1 checked above ensures that it
  // finds an event.
  for (const auto& e : world.Events().Events()) {
    if (e["type"].AsString() == "sound" && e["action"].AsString() == "play") {
      EXPECT_EQ(e["clip"].AsString(), "meow");
    }
  }
}

TEST_F(SoundSourceTest, PlaysOnStartAndStopsWhenDisabled) {
  auto& music = Make("Music", 30.0f, true);
  music.playOnStart = true;
  auto& quiet = Make("Quiet");
  EXPECT_FALSE(music.Playing());
  // playOnStart acts in the object's first frame, not when the flag is set.
  world.Frame(1 / 60.f);
  EXPECT_TRUE(music.Playing());
  EXPECT_EQ(Count("play"), 1);
  music.Object().SetActive(false);
  quiet.Object().SetActive(false);
  EXPECT_FALSE(music.Playing());
  EXPECT_EQ(Count("stop"), 1);  // only the one that was playing
}

// A device that records what the sound source asks of its voices.
struct FakeVoice final : Voice {
  void Play(const std::string& c, bool l, float v, float p) override {
    clip = c, loop = l, volume = v, pitch = p, playing = true;
    ++plays;
  }
  void Stop() override { playing = false; }
  void SetVolume(float v) override { volume = v; }
  void SetPitch(float p) override { pitch = p; }
  // The flag changes only through Play, Stop or a test writing it, so a fake clip never ends by
  // itself.
  bool Playing() const override { return playing; }
  std::string clip;
  bool loop = false, playing = false;
  // The -1 values cannot be mistaken for a real volume or pitch, so a source that never passed one
  // on is noticed.
  float volume = -1, pitch = -1;
  int plays = 0;
};

struct FakeAudio final : AudioBackend {
  void SetPaused(bool) override {}
  std::unique_ptr<Voice> NewVoice() override {
    auto v = std::make_unique<FakeVoice>();
    // The caller owns the voice; the list keeps a plain pointer for the test to look through,
    // valid only while the source holds on to its voice. The list's size is also the number of
    // voices asked for.
    voices.push_back(v.get());
    return v;
  }
  float ClipLength(const std::string&) const override { return 0.5f; }
  std::vector<FakeVoice*> voices;
};

TEST_F(SoundSourceTest, WithADeviceTheVoiceDoesThePlaying) {
  FakeAudio audio;
  world.SetAudio(&audio);
  auto& engine = Make("Engine", 0.5f, true);
  engine.clip = "engine";
  engine.volume = 0.6f;
  engine.SetPitch(1.25f);
  engine.Play();
  ASSERT_EQ(audio.voices.size(), 1u);
  FakeVoice& voice = *audio.voices[0];
  EXPECT_EQ(voice.clip, "engine");
  EXPECT_TRUE(voice.loop);
  EXPECT_FLOAT_EQ(voice.volume, 0.6f);
  EXPECT_FLOAT_EQ(voice.pitch, 1.25f);

  engine.SetMute(true);
  EXPECT_EQ(voice.volume, 0.0f);
  // Muting sends the voice 0 but leaves the source's own volume at 0.6, which is what unmuting
  // restores.
  engine.SetMute(false);
  EXPECT_FLOAT_EQ(voice.volume, 0.6f);
  engine.SetPitch(2.0f);
  EXPECT_FLOAT_EQ(voice.pitch, 2.0f);
  engine.volume = 0.3f;  // scene code may turn it down between frames
  // `volume` is a plain field, so writing it notifies nobody; the frame carries it to the voice.
  // SetMute and SetPitch above reached the voice without one.
  world.Frame(1 / 60.f);
  EXPECT_FLOAT_EQ(voice.volume, 0.3f);

  voice.playing = false;  // the device says it ended
  // With a voice in place its answer decides, not the source's own clock: hardly any game time has
  // passed here.
  EXPECT_FALSE(engine.Playing());
  engine.Play();
  EXPECT_EQ(audio.voices.size(), 1u);  // one voice per source, reused
  EXPECT_EQ(voice.plays, 2);
  engine.Stop();
  EXPECT_FALSE(voice.playing);
}

// The sound device opens after the first frame: a loop already playing joins in then, a one-shot
// that began before does not (it would start late, out of step with what caused it).
TEST_F(SoundSourceTest, ALoopStartedBeforeTheDeviceOpensJoinsInWhenItDoes) {
  // Both clips are 10 s long and only three frames run, so the chime gets no voice because it is a
  // one-shot, not because it has ended.
  auto& music = Make("Music", 10, true);
  music.clip = "music";
  music.volume = 0.4f;
  music.Play();
  auto& chime = Make("Chime", 10, false);
  chime.clip = "chime";
  chime.Play();
  world.Frame(1 / 60.f);
  FakeAudio audio;
  world.SetAudio(&audio);
  world.Frame(1 / 60.f);
  ASSERT_EQ(audio.voices.size(), 1u);
  EXPECT_EQ(audio.voices[0]->clip, "music");
  EXPECT_TRUE(audio.voices[0]->loop);
  EXPECT_FLOAT_EQ(audio.voices[0]->volume, 0.4f);
  world.Frame(1 / 60.f);
  EXPECT_EQ(audio.voices.size(), 1u);
  // The extra frame shows that joining in happens once; a source that called Play in each frame
  // would keep restarting the music.
  EXPECT_EQ(audio.voices[0]->plays, 1);
}

TEST_F(SoundSourceTest, ThePlayersBusVolumeScalesTheSourceAtOnceEvenWhilePaused) {
  FakeAudio audio;
  world.SetAudio(&audio);
  auto& music = Make("Music", 10, true);
  music.clip = "music";
  music.volume = 0.5f;
  music.bus = AudioBus::Music;
  auto& chime = Make("Chime", 10, true);
  chime.clip = "chime";
  world.SetVolume(AudioBus::Music, 0.6f);
  music.Play();
  chime.Play();
  ASSERT_EQ(audio.voices.size(), 2u);
  // Source volume times bus volume: 0.5 * 0.6 = 0.3. The chime keeps the default bus and volume,
  // so it stays at 1.
  EXPECT_FLOAT_EQ(audio.voices[0]->volume, 0.3f);
  EXPECT_FLOAT_EQ(audio.voices[1]->volume, 1.0f);  // the sound bus is untouched
  world.SetGamePaused(true);
  world.Frame(1 / 60.f);
  world.SetVolume(AudioBus::Music, 0.0f);
  // A paused game still runs this frame's volume update, so a player moving the slider in a pause
  // menu hears the change: 0.5 * 0 = 0.
  world.Frame(1 / 60.f);
  EXPECT_FLOAT_EQ(audio.voices[0]->volume, 0.0f);
  EXPECT_FLOAT_EQ(audio.voices[1]->volume, 1.0f);
}

}  // namespace
}  // namespace pw
