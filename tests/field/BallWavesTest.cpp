// The two spawners: when the waves come, how many balls and where, and the camera's flash.
#include <algorithm>
#include <cmath>

#include "FieldFixture.hpp"
#include "field/LoadBadballs.hpp"
#include "field/LoadGoodballs.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/render/Camera.hpp"

namespace purrwagon {
namespace {

// Checks when ball waves drop, how many balls they bring and where, and how camera and sound react
// to a good-ball wave. Timing tests step the scene at 60 frames a second and read what the last
// frame spawned; placement tests call the spawners' wave functions directly and read positions
// before another frame can move the balls. Frame 0 belongs to the start hooks, so without the
// information overlay the first wave comes in frame 1. Game over is shared static state that the
// good-ball spawner obeys and the bad-ball wave function ignores.
class BallWavesTest : public testing::FieldFixture {
 protected:
  LoadGoodballs& Goodballs() { return *World().FindAll<LoadGoodballs>().front(); }
  LoadBadballs& Badballs() { return *World().FindAll<LoadBadballs>().front(); }
};

struct StartCase {
  const char* name;
  bool showInfo;
  bool overlay;  // the information overlay runs and clears the flag after 5 s
  int firstWave;
};

class FirstWaveTest : public BallWavesTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  // Frame 0 is the start hooks' frame.
  void Start(const StartCase& c) {
    // Only a set flag with no overlay to clear it needs the hand-built spawners; the play scene
    // covers the other cases.
    if (c.overlay || !c.showInfo) {
      StartPlay(c.showInfo);
      return;
    }
    // Spawners without the overlay, so that the flag is still set when their delay ends.
    StartBare();
    // Must follow StartBare, which clears the flag.
    GUI_Info::ShowInfo = true;
    pw::SceneObject& o = World().CreateObject("Spawners");
    auto& good = o.Add<LoadGoodballs>();
    // The camera and sound are wired by hand before the first frame, since a good-ball wave
    // flashes the one and plays the other.
    good.cam = &World().CreateObject("Camera").Add<pw::Camera>();
    good.LoadBallsSound = &o.Add<pw::SoundSource>();
    o.Add<LoadBadballs>();
  }
};

TEST_P(FirstWaveTest, BothSpawnersDropTheirFirstWaveAfterTheSharedDelay) {
  const StartCase c = GetParam();
  Start(c);
  std::vector<int> good, bad;
  // Runs three frames past the expected wave, so an early, late or repeated wave changes the
  // recorded list.
  for (int i = 0; i <= c.firstWave + 3; ++i) {
    Frame();
    if (int n = Spawned("Goodball")) {
      good.push_back(i);
      EXPECT_EQ(n, 15);
    }
    if (int n = Spawned("Badball")) {
      bad.push_back(i);
      EXPECT_EQ(n, 30);
    }
  }
  EXPECT_EQ(good, std::vector<int>{c.firstWave});
  EXPECT_EQ(bad, std::vector<int>{c.firstWave});
}

// At 60 frames a second the 5 s delay is 300 frames. With the flag still set the wave comes in
// frame 300, with the overlay in 301, and with no information shown in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Delays, FirstWaveTest,
    ::testing::Values(
        StartCase{"NoOverlay", false, true, 1},
        // The overlay clears the flag just before the spawners resume: one more frame.
        StartCase{"OverlayCleared", true, true, 301}, StartCase{"FlagStillSet", true, false, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallWavesTest, GoodBallsComeEveryThirtySecondsAndBadBallsOnlyOnce) {
  StartPlay();
  std::vector<int> good, bad;
  // 30 s is 1800 frames, so waves fall at 1, 1801, 3601 and 5401; the loop ends at 5402, just past
  // the fourth.
  for (int i = 0; i <= 3 * 1800 + 2; ++i) {
    // Refilled each frame, or the countdown could end the game during these 90 s and stop the good
    // balls.
    KeepTime();
    Frame();
    if (Spawned("Goodball")) good.push_back(i);
    if (Spawned("Badball")) bad.push_back(i);
  }
  EXPECT_EQ(good, (std::vector<int>{1, 1801, 3601, 5401}));
  EXPECT_EQ(bad, std::vector<int>{1});
}

TEST_F(BallWavesTest, BallsDropAtWholeCoordinatesTenUnitsUpInsideTheirHalfOpenRanges) {
  StartPlay();
  Frames(2);
  // Balls from the first wave have already been moving, so they are counted here and skipped by
  // index below. 80 more waves add 80 · 15 = 1200 good and 80 · 30 = 2400 bad balls.
  const size_t good = World().CountWithTag("Goodball"), bad = World().CountWithTag("Badball");
  for (int w = 0; w < 80; ++w) {
    Goodballs().LoadGoodballsFunction();
    Badballs().LoadBadballsFunction();
  }
  struct Range {
    // Starts inverted and outside the field, so the first value added sets both ends.
    int lo = 1000, hi = -1000;
    void Add(float v) {
      lo = std::min(lo, static_cast<int>(v));
      hi = std::max(hi, static_cast<int>(v));
    }
  } gx, gz, bx, bz;
  auto check = [](pw::SceneObject* ball, Range& x, Range& z) {
    const pw::Vec3 p = ball->GetTransform().Position();
    EXPECT_EQ(p.y, 10.0f);
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
    x.Add(p.x);
    z.Add(p.z);
  };
  const auto goods = World().FindAllWithTag("Goodball"), bads = World().FindAllWithTag("Badball");
  ASSERT_EQ(goods.size(), good + 1200);
  ASSERT_EQ(bads.size(), bad + 2400);
  for (size_t i = good; i < goods.size(); ++i) check(goods[i], gx, gz);
  for (size_t i = bad; i < bads.size(); ++i) check(bads[i], bx, bz);
  // 1200 good and 2400 bad balls reach both ends of their ranges and never the upper bound.
  EXPECT_EQ(gx.lo, -90);
  EXPECT_EQ(gx.hi, 89);
  EXPECT_EQ(gz.lo, -90);
  EXPECT_EQ(gz.hi, 89);
  EXPECT_EQ(bx.lo, -90);
  EXPECT_EQ(bx.hi, 89);
  // Bad balls use only the half of the field from z = 0 up, while their x spans the same -90 to 89
  // as the good balls.
  EXPECT_EQ(bz.lo, 0);
  EXPECT_EQ(bz.hi, 89);
}

TEST_F(BallWavesTest, AWaveAddsItsBallsToThoseStillThere) {
  StartPlay();
  Frames(3);
  const int good = World().CountWithTag("Goodball"), bad = World().CountWithTag("Badball");
  std::vector<pw::Vec3> before;
  // Positions are copied before the new wave. No frame runs in between, so the old balls must
  // compare exactly equal, and they must still come first in the list.
  for (auto* b : World().FindAllWithTag("Badball")) before.push_back(b->GetTransform().Position());
  Badballs().LoadBadballsFunction();
  std::vector<pw::SceneObject*> after = World().FindAllWithTag("Badball");
  ASSERT_EQ(static_cast<int>(after.size()), bad + 30);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(after[i]->GetTransform().Position(), before[i]);
  Goodballs().LoadGoodballsFunction();
  EXPECT_EQ(World().CountWithTag("Goodball"), good + 15);
}

TEST_F(BallWavesTest, EachWaveFlashesTheBackgroundYellowAndBlackForHalfASecond) {
  StartPlay();
  Frame();
  pw::Camera& cam = *Goodballs().cam;
  // Set to values the flash does not use, just before the wave in the next frame, so that its
  // changes show; a colour other than yellow or black is recorded as '?'.
  cam.clearMode = pw::Camera::ClearMode::DepthOnly;
  cam.backgroundColor = pw::Color::Blue();
  std::string seen;
  for (int i = 0; i < 40; ++i) {
    Frame();
    if (i == 0) {
      ASSERT_EQ(Spawned("Goodball"), 15);
      EXPECT_TRUE(SoundEvent("GoodballSpawner", "play"));
      EXPECT_EQ(cam.clearMode, pw::Camera::ClearMode::SolidColor);
    }
    seen += cam.backgroundColor == pw::Color::Yellow()  ? 'Y'
            : cam.backgroundColor == pw::Color::Black() ? '.'
                                                        : '?';
  }
  // 0.1 s (6 frames) of each colour from the wave on; black from half a second on.
  EXPECT_EQ(seen, "YYYYYY......YYYYYY......YYYYYY..........");
  EXPECT_FALSE(Goodballs().CameraBlink);
}

TEST_F(BallWavesTest, AfterTheGameNoGoodBallWaveSoundOrFlashComes) {
  StartPlay();
  Frames(60);  // the first wave's flash is over
  // With no time left, the next frame ends the game.
  GUI_Countdown::timeLeft = 0;
  Frame();
  ASSERT_TRUE(GUI_Countdown::GameOver);
  pw::Camera& cam = *Goodballs().cam;
  cam.backgroundColor = pw::Color::Blue();
  int balls = 0, sounds = 0;
  // These are frames 61 to 1860, which include frame 1801, when the second good-ball wave would be
  // due.
  for (int i = 0; i < 1800; ++i) {
    Frame();
    balls += Spawned("Goodball");
    sounds += SoundEvent("GoodballSpawner", "play");
  }
  EXPECT_EQ(balls, 0);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(cam.backgroundColor, pw::Color::Blue());
  // The bad-ball spawner does not look at the game state.
  Badballs().LoadBadballsFunction();
  // Balls spawned between frames are counted with the frame that follows.
  Frame();
  EXPECT_EQ(Spawned("Badball"), 30);
}

}  // namespace
}  // namespace purrwagon
