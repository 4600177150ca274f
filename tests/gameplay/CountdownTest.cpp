// A game from its start hook to the game-over screen: the countdown, the time-up phase, the
// best score and the one "ShowAd" message.
#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Life.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

// Each test loads the play scene and steps it by hand, reading the static game state after every
// step. That state outlives a scene, so a test has to start a game before it relies on any value.
class CountdownTest : public testing::GameFixture {
 protected:
  void StartGame(bool showInfo) {
    // The flag is static and keeps its last value, so it is set for each game before the scene
    // loads.
    GUI_Info::ShowInfo = showInfo;
    Load(kPlay);
  }
  int ShowAdMessages() const {
    // The event list covers the latest frame only, so a total over several frames has to be added
    // up frame by frame.
    return world_.Events().Count("message", "name", pw::Json("ShowAd"));
  }
};

TEST_F(CountdownTest, WithoutTheOverlayCountingStartsOnTheNextFrame) {
  StartGame(false);
  Frame();  // frame 0: the start hooks
  EXPECT_TRUE(SoundEvent("MeowSound", "play"));
  EXPECT_FALSE(GUI_Countdown::startedCounting);
  EXPECT_EQ(GUI_Countdown::timeLeft, 60.0f);
  Frame();
  EXPECT_TRUE(GUI_Countdown::startedCounting);
  EXPECT_TRUE(SoundEvent("Music1", "play"));
  EXPECT_EQ(GUI_Score::Score, 0);
  EXPECT_EQ(GUI_Life::Lives, 7);
}

TEST_F(CountdownTest, TheOverlayHoldsTheClockForFiveSeconds) {
  StartGame(true);
  int music = FramesUntil([&] { return SoundEvent("Music1", "play"); });
  // Started in frame 0, resumed 300 frames later: the countdown resumes before the overlay
  // clears the flag, so it starts at once.
  EXPECT_EQ(music, 301);
  // The frame that starts the count takes no time off, so the clock still reads its full 60.
  EXPECT_EQ(GUI_Countdown::timeLeft, 60.0f);
  EXPECT_FALSE(GUI_Info::ShowInfo);
}

TEST_F(CountdownTest, AGameEndsWithOneSecondOfTimeUpThenTheGameOverScreenAndOneAdvert) {
  StartGame(false);
  Frame();  // the start hook resets what the last game left
  int ads = 0, timeUpFrames = 0;
  bool endSeen = false;
  // A whole game takes about 3660 frames, 60 seconds of play and one of time-up. The bound of 3840
  // leaves some slack and stops the loop if the end never comes.
  for (int i = 0; i < 64 * 60 && !GUI_Countdown::ShowGameOverGUI; ++i) {
    // Both values are read before the frame runs, because the change from running to over shows
    // only by comparison.
    bool wasOver = GUI_Countdown::GameOver;
    float before = GUI_Countdown::timeLeft;
    Frame();
    ads += ShowAdMessages();
    if (GUI_Countdown::GameOver && !wasOver) {
      endSeen = true;
      // The last frame must use up what was left: 0.01 passes, as 0.01 - 0.0167 is below 0, while
      // 0.02 would fail.
      EXPECT_LE(before - 1.0f / 60.0f, 0.0f) << "ended while time was still above 0";
      EXPECT_EQ(GUI_Countdown::timeLeft, 0.0f);
      EXPECT_TRUE(SoundEvent("GameOverSound", "play"));
      EXPECT_TRUE(SoundEvent("Music1", "stop"));
      EXPECT_FALSE(World().Find("purrwagon_root"));
    }
    // The frame that ends the game already shows the phase and counts as the first of the 60.
    if (GUI_Countdown::ShowTimeUpGUI) ++timeUpFrames;
  }
  ASSERT_TRUE(endSeen);
  EXPECT_EQ(timeUpFrames, 60);
  EXPECT_EQ(ads, 1);
  Frames(120);
  ads += ShowAdMessages();
  EXPECT_EQ(ads, 1);
  EXPECT_TRUE(GUI_Countdown::GameOver);
  EXPECT_EQ(GUI_Countdown::timeLeft, 0.0f);
}

TEST_F(CountdownTest, TimeTakenBeforeTheStartEndsTheGameAtTheNextFrameHook) {
  StartGame(true);
  Frame();
  // The value is set after frame 0, since the start hook resets the clock. Counting has not begun,
  // yet the next frame hook ends the game and lifts the time to exactly 0.
  GUI_Countdown::timeLeft = -2.0f;  // three bad-ball hits during the overlay
  Frame();
  EXPECT_TRUE(GUI_Countdown::GameOver);
  EXPECT_EQ(GUI_Countdown::timeLeft, 0.0f);
}

struct BestCase {
  int stored;  // -1: no key yet
  int score;
  int expectBest;
  bool expectWrite;
};

class BestScoreTest : public CountdownTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScoreTest, TheStoredBestRisesOnlyForAHigherScore) {
  const BestCase c = GetParam();
  if (c.stored >= 0) World().Prefs().SetInt("BestScore", c.stored);
  StartGame(false);
  Frames(2);
  GUI_Score::Score = c.score;
  // Less than one frame of 1/60 second is left, so the next frame ends the game and holds the
  // write that is counted.
  GUI_Countdown::timeLeft = 0.01f;
  Frame();
  ASSERT_TRUE(GUI_Countdown::GameOver);
  EXPECT_EQ(World().Events().Count("prefs", "key", pw::Json("BestScore")), c.expectWrite ? 1 : 0);
  EXPECT_EQ(GUI_Score::BestScore, c.expectBest);
  EXPECT_EQ(World().Prefs().GetInt("BestScore"), c.expectBest);
}

// A missing key counts as 0, so a first score of 0 writes nothing and 4 does. Against a best of
// 10, the scores 10 and 3 leave it alone and 11 replaces it.
INSTANTIATE_TEST_SUITE_P(Scores, BestScoreTest,
                         ::testing::Values(BestCase{-1, 0, 0, false}, BestCase{-1, 4, 4, true},
                                           BestCase{10, 10, 10, false}, BestCase{10, 3, 10, false},
                                           BestCase{10, 11, 11, true}),
                         [](const auto& info) {
                           const BestCase& c = info.param;
                           // Gives names such as NoKeyScore4 and Best10Score11. The minus sign of
                           // -1 must stay out, as test names take no punctuation.
                           return (c.stored < 0 ? "NoKey" : "Best" + std::to_string(c.stored)) +
                                  "Score" + std::to_string(c.score);
                         });

TEST_F(CountdownTest, TheScoreReportIsLoggedAsFailedWithoutAGamesService) {
  StartGame(false);
  Frames(2);
  GUI_Countdown::timeLeft = 0.0f;
  Frames(2);
  bool logged = false;
  for (const auto& l : log_.Lines()) logged |= l.text == "Failed to report score";
  EXPECT_TRUE(logged);
}

TEST_F(CountdownTest, TheGameStateOutlivesTheSceneUntilTheNextStartHook) {
  StartGame(false);
  Frames(2);
  GUI_Countdown::timeLeft = 0.0f;
  // Covers the 60 frames of the time-up phase with some to spare, so the game-over screen is up.
  Frames(70);
  ASSERT_TRUE(GUI_Countdown::ShowGameOverGUI);
  World().LoadScene(kTitle);
  Frames(3);
  EXPECT_TRUE(GUI_Countdown::GameOver);
  EXPECT_TRUE(GUI_Countdown::ShowGameOverGUI);
  World().LoadScene(kPlay);
  Frames(2);
  EXPECT_FALSE(GUI_Countdown::GameOver);
  EXPECT_FALSE(GUI_Countdown::ShowGameOverGUI);
}

}  // namespace
}  // namespace purrwagon
