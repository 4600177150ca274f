// The music switch and the screenshot tools.
#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/audio/SoundSource.hpp"
#include "scenes/CaptureScreenshot.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/TakeScreenshot.hpp"

namespace purrwagon {
namespace {

// Drives a game world frame by frame with simulated key presses and reads back what changed. The
// music test takes the countdown through its held, running and finished states, pressing M in
// each; the screenshot test loads no scene and reads the requests the world has gathered.
class ToolsTest : public testing::GameFixture {
 protected:
  pw::SoundSource& Music(const char* name) { return *World().Find(name)->Get<pw::SoundSource>(); }
  void PressM() {
    // Down and up get a frame each, so one call is one press and the next call counts as a new
    // one.
    World().Input().KeyDown(pw::Key::M);
    Frame();
    World().Input().KeyUp(pw::Key::M);
    Frame();
  }
};

TEST_F(ToolsTest, MSwapsTheMusicOnlyWhileTheClockRuns) {
  GUI_Info::ShowInfo = true;
  Load(kPlay);
  Frame();
  PressM();  // the overlay holds the clock: nothing changes
  EXPECT_FALSE(Music("Music1").Playing());
  EXPECT_FALSE(Music("Music2").Playing());
  Frames(300);
  ASSERT_TRUE(GUI_Countdown::startedCounting);
  ASSERT_TRUE(Music("Music1").Playing());
  PressM();
  EXPECT_FALSE(Music("Music1").Playing());
  EXPECT_TRUE(Music("Music2").Playing());
  PressM();
  EXPECT_TRUE(Music("Music1").Playing());
  Music("Music1").Stop();
  PressM();  // neither playing: the first track starts
  EXPECT_TRUE(Music("Music1").Playing());
  GUI_Countdown::timeLeft = 0;
  Frames(2);
  PressM();  // after the end: nothing
  EXPECT_FALSE(Music("Music1").Playing());
  EXPECT_FALSE(Music("Music2").Playing());
}

TEST_F(ToolsTest, ScreenshotsAreNumberedFromZeroForTheWholeRun) {
  // The counter is static and outlives a world; without this reset the numbers would start
  // wherever an earlier test left them.
  CaptureScreenshot::currentScreen = 0;  // no scene: Space means nothing else here
  World().CreateObject("camera").Add<CaptureScreenshot>();
  World().CreateObject("once").Add<TakeScreenshot>();
  for (int i = 0; i < 2; ++i) {
    World().Input().KeyDown(pw::Key::Space);
    Frame();
    World().Input().KeyUp(pw::Key::Space);
    Frame();
  }
  auto shots = World().TakeScreenshotRequests();
  // Two presses give Screenshot0 and Screenshot1 and move the counter from 0 to 2; the unnumbered
  // file is requested once over both.
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].path, "Screenshot.png");
  EXPECT_EQ(shots[1].path, "InfoAndStuff/EditorScreenshots/Screenshot0.png");
  EXPECT_EQ(shots[2].path, "InfoAndStuff/EditorScreenshots/Screenshot1.png");
  EXPECT_EQ(shots[2].scale, 4);
  EXPECT_EQ(CaptureScreenshot::currentScreen, 2);
}

}  // namespace
}  // namespace purrwagon
