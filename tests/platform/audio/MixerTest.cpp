// The mixer, driven directly (no device): resampling, voices summed, looping, volume ramps,
// clips that arrive later and the limiter.
#include "platform/audio/Mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pw {
namespace {

// The samples are moved into a clip that is const from then on, so it can be shared. The default
// rate equals the 44100 Hz the mixers here run at, so at pitch 1 each output frame advances one
// clip sample.
std::shared_ptr<const Clip> MakeClip(std::vector<float> samples, int rate = 44100) {
  auto clip = std::make_shared<Clip>();
  clip->rate = rate;
  clip->samples = std::move(samples);
  return clip;
}

// s[i] = i / 2000: linear, so linear interpolation reads it back exactly at any position.
std::shared_ptr<const Clip> Ramp(size_t n, int rate = 44100) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / 2000.0f;
  return MakeClip(std::move(s), rate);
}

// Returns interleaved samples. `channels` must match the mixer's own count, because Mix receives
// just a frame count and a bare pointer: the default fits a stereo mixer, mono tests pass 1. The
// -9 fill is far outside the audio range, so a sample that Mix skipped, or added to instead of
// overwriting, shows up in the comparisons.
std::vector<float> MixFrames(Mixer& mixer, int frames, int channels = 2) {
  std::vector<float> out(static_cast<size_t>(frames) * channels, -9.0f);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, TwoVoicesSumAndPitchTwoPlaysTwiceAsFast) {
  Mixer mixer(44100, 2);
  mixer.AddClip("ramp", Ramp(1000));
  mixer.AddClip("flat", MakeClip(std::vector<float>(1000, 0.25f)));
  const int fast = mixer.NewVoice(), slow = mixer.NewVoice();
  ASSERT_TRUE(mixer.Play(fast, "ramp", false, 1.0f, 2.0f));
  ASSERT_TRUE(mixer.Play(slow, "flat", false, 1.0f, 1.0f));

  auto out = MixFrames(mixer, 400);
  // At pitch 2, output frame f reads clip sample 2f, and the flat clip adds 0.25 in both channels.
  // The sum peaks at 0.749 (frame 499), so the limiter has to leave that level alone for the exact
  // match to hold.
  for (int f = 0; f < 400; ++f)
    for (int c = 0; c < 2; ++c)
      ASSERT_NEAR(out[f * 2 + c], 2.0f * f / 2000.0f + 0.25f, 1e-6f) << "frame " << f;

  out = MixFrames(mixer, 200);  // frames 400..599: the fast voice ends at 500
  // Index 99 of this buffer is frame 499, which reads sample 998 of 1000. The next frame would
  // need sample 1000, past the end, so the flat voice alone remains.
  EXPECT_NEAR(out[size_t{99} * 2], 2.0f * 499 / 2000.0f + 0.25f, 1e-6f);
  EXPECT_NEAR(out[size_t{100} * 2], 0.25f, 1e-6f);
  EXPECT_FALSE(mixer.Playing(fast));
  EXPECT_TRUE(mixer.Playing(slow));

  MixFrames(mixer, 400);  // frames 600..999
  EXPECT_FALSE(mixer.Playing(slow));
  out = MixFrames(mixer, 10);
  for (float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixer, ResamplesByPitchAndClipRate) {
  struct Case {
    float pitch;
    int clipRate;
    // Equals pitch times clipRate / 44100: pitch 2 at 22050 Hz gives 2 * 0.5 = 1.
    float step;  // clip frames per output frame
  };
  const Case cases[] = {{0.5f, 44100, 0.5f},
                        {1.0f, 44100, 1.0f},
                        {3.0f, 44100, 3.0f},
                        {1.0f, 22050, 0.5f},
                        {2.0f, 22050, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip rate " << c.clipRate);
    Mixer mixer(44100, 1);
    mixer.AddClip("ramp", Ramp(900, c.clipRate));
    const int v = mixer.NewVoice();
    mixer.Play(v, "ramp", false, 1.0f, c.pitch);
    // The clip's 900 samples last 900 / step output frames: 1800 at step 0.5, 300 at step 3.
    const int lasts = static_cast<int>(std::ceil(900 / c.step));
    auto out = MixFrames(mixer, lasts + 5, 1);
    // The last output frame is left out: at step 0.5, frame 1799 sits at position 899.5, where
    // there is no following sample to interpolate towards.
    for (int f = 0; f + 1 < lasts; ++f)
      ASSERT_NEAR(out[f], f * c.step / 2000.0f, 1e-5f) << "frame " << f;
    for (int f = lasts; f < lasts + 5; ++f) EXPECT_EQ(out[f], 0.0f);
    EXPECT_FALSE(mixer.Playing(v));
  }
}

TEST(AudioMixer, LoopWrapsAroundAndKeepsPlaying) {
  Mixer mixer(44100, 1);
  mixer.AddClip("ramp", Ramp(100));
  const int v = mixer.NewVoice();
  mixer.Play(v, "ramp", true, 0.5f, 1.0f);
  auto out = MixFrames(mixer, 350, 1);
  // Three and a half passes: frame 250 is back at sample 50, so it reads 0.5 * 50 / 2000 = 0.0125.
  for (int f = 0; f < 350; ++f) ASSERT_NEAR(out[f], 0.5f * (f % 100) / 2000.0f, 1e-6f);
  EXPECT_TRUE(mixer.Playing(v));
}

TEST(AudioMixer, VolumeChangesRampAndStopFadesOut) {
  Mixer mixer(44100, 1);
  mixer.AddClip("flat", MakeClip(std::vector<float>(44100, 0.5f)));
  const int v = mixer.NewVoice();
  mixer.Play(v, "flat", false, 1.0f, 1.0f);
  EXPECT_NEAR(MixFrames(mixer, 64, 1)[0], 0.5f, 1e-6f);  // a new sound starts at its level

  mixer.SetVolume(v, 0.0f);  // mute: down to silence across one buffer, no click
  auto out = MixFrames(mixer, 64, 1);
  for (int f = 1; f < 64; ++f) EXPECT_LE(out[f], out[f - 1]);
  EXPECT_GT(out[0], 0.45f);
  EXPECT_NEAR(out[63], 0.0f, 1e-6f);
  for (float s : MixFrames(mixer, 64, 1)) EXPECT_EQ(s, 0.0f);
  EXPECT_TRUE(mixer.Playing(v));  // muted, not stopped

  mixer.SetVolume(v, 1.0f);
  // This buffer lets the ramp back up finish. Without it the fade after Stop would begin from
  // silence and the check on out[0] would fail.
  MixFrames(mixer, 64, 1);
  mixer.Stop(v);
  // Playing turns false at once, although the next buffer still carries the fade; the voice stops
  // counting as active after that.
  EXPECT_FALSE(mixer.Playing(v));
  out = MixFrames(mixer, 64, 1);
  EXPECT_GT(out[0], 0.45f);
  EXPECT_NEAR(out[63], 0.0f, 1e-6f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(AudioMixer, WaitsForAnExpectedClipAndRefusesUnknownOnes) {
  Mixer mixer(44100, 1);
  mixer.ExpectClip("music");
  const int v = mixer.NewVoice(), w = mixer.NewVoice();
  EXPECT_TRUE(mixer.Play(v, "music", true, 1.0f, 1.0f));
  EXPECT_TRUE(mixer.Playing(v));
  for (float s : MixFrames(mixer, 32, 1)) EXPECT_EQ(s, 0.0f);

  mixer.AddClip("music", Ramp(500));
  auto out = MixFrames(mixer, 32, 1);
  // The 32 silent frames did not advance the voice: had they done so, this would be sample 42, or
  // 0.021, instead of 0.005.
  EXPECT_NEAR(out[10], 10 / 2000.0f, 1e-6f);  // from the beginning, once it is there

  EXPECT_FALSE(mixer.Play(w, "nothing", false, 1.0f, 1.0f));
  EXPECT_FALSE(mixer.Playing(w));
}

TEST(AudioMixer, FreedVoicesAreReusedAndSilent) {
  Mixer mixer(44100, 1);
  mixer.AddClip("flat", MakeClip(std::vector<float>(1000, 0.25f)));
  const int v = mixer.NewVoice();
  mixer.Play(v, "flat", true, 1.0f, 1.0f);
  mixer.FreeVoice(v);
  EXPECT_FALSE(mixer.Playing(v));
  for (float s : MixFrames(mixer, 16, 1)) EXPECT_EQ(s, 0.0f);
  // Voice numbers are recycled, so a caller must drop its number after FreeVoice or it may end up
  // steering someone else's sound.
  EXPECT_EQ(mixer.NewVoice(), v);
}

TEST(AudioMixer, LoudMixesAreLimitedBelowFullScale) {
  Mixer mixer(44100, 1);
  mixer.AddClip("loud", MakeClip(std::vector<float>(1000, 0.8f)));
  mixer.AddClip("quiet", MakeClip(std::vector<float>(1000, 0.3f)));
  // Three voices at 0.8 add up to 2.4, which must come out between 0.9 and 1.0 rather than clipped
  // far down or left over full scale.
  for (int i = 0; i < 3; ++i) mixer.Play(mixer.NewVoice(), "loud", false, 1.0f, 1.0f);
  for (float s : MixFrames(mixer, 16, 1)) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, 0.9f);
  }
  // A second mixer is needed because the loud voices have played just 16 of their 1000 frames and
  // would still be in the sum.
  Mixer quiet(44100, 1);
  quiet.AddClip("quiet", MakeClip(std::vector<float>(1000, 0.3f)));
  quiet.Play(quiet.NewVoice(), "quiet", false, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(MixFrames(quiet, 4, 1)[0], 0.3f);  // below the knee: untouched
}

}  // namespace
}  // namespace pw
