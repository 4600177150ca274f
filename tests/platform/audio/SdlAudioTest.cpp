// The SDL device, opened for real with SDL's dummy driver (it consumes audio in real time
// without hardware), and the silent fallback when no device can be opened.
#include "platform/audio/SdlAudio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestClips.hpp"
#include "platform/core/Log.hpp"

namespace pw {
namespace {

int Warnings(const Log& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.level == LogLevel::Warning;
  return n;
}

// Polls until `done` or five seconds pass (the dummy driver mixes in real time).
template <class Done>
bool Eventually(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(AudioSdl, WithTheDummyDriverItOpensMixesAndPlaysMusicWhenReady) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  log.SetEcho(false);
  auto audio = SdlAudio::Open(log, testing::TestClips());
  if (!audio) {  // an SDL built without the dummy driver: then it must fail gracefully
    EXPECT_EQ(Warnings(log), 1);
    GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
  EXPECT_EQ(Warnings(log), 0);
  EXPECT_EQ(audio->OutputRate(), 44100);
  EXPECT_FLOAT_EQ(audio->ClipLength("beep"), 0.35f);
  EXPECT_FLOAT_EQ(audio->ClipLength("tune"), 2.0f);  // known before it is rendered
  EXPECT_EQ(audio->ClipLength("no_such_clip"), 0.0f);

  auto chime = audio->NewVoice(), engine = audio->NewVoice(), music = audio->NewVoice();
  chime->Play("beep", false, 1.0f, 2.0f);
  engine->Play("hum", true, 0.5f, 1.0f);
  music->Play("tune", true, 0.8f, 1.0f);  // may still be rendering: it waits
  EXPECT_TRUE(chime->Playing());
  EXPECT_TRUE(music->Playing());
  EXPECT_TRUE(Eventually([&] { return !chime->Playing(); }));  // 0.35 s at pitch 2
  EXPECT_TRUE(engine->Playing());

  audio->WaitForMusic();
  EXPECT_TRUE(music->Playing());
  EXPECT_EQ(audio->ActiveVoices(), 2);
  audio->SetPaused(true);
  audio->SetPaused(false);
  music->Stop();
  EXPECT_FALSE(music->Playing());

  auto stray = audio->NewVoice();
  stray->Play("no_such_clip", false, 1.0f, 1.0f);
  stray->Play("no_such_clip", false, 1.0f, 1.0f);
  EXPECT_FALSE(stray->Playing());
  EXPECT_EQ(Warnings(log), 1);  // reported once

  audio.reset();  // voices may outlive the device and stay harmless
  engine->SetPitch(1.5f);
  EXPECT_FALSE(music->Playing());
}

TEST(AudioSdl, ShutsDownWhileTheMusicIsStillRendering) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  log.SetEcho(false);
  testing::TuneRenders renders;
  auto audio = SdlAudio::Open(log, testing::TestClips(&renders));
  if (!audio) GTEST_SKIP() << "SDL has no dummy audio driver here";
  ASSERT_TRUE(Eventually([&] { return renders.started > 0; }));
  audio.reset();  // the render in progress gives up instead of running to its end
  EXPECT_EQ(renders.cancelled, 1);
}

TEST(AudioSdl, WithoutADeviceItReturnsNullWithOneWarning) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Log log;
  log.SetEcho(false);
  EXPECT_EQ(SdlAudio::Open(log, testing::TestClips()), nullptr);
  EXPECT_EQ(Warnings(log), 1);
  EXPECT_NE(log.Lines().back().text.find("silently"), std::string::npos);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace pw
