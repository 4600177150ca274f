// The end of a game on screen: "TIME UP!", the game-over screen's layout, its tap zones before
// and after the reward, the keys, and the alternating bottom label.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_GameOver.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

using pw::Color;
using pw::Rect;

// Brings a game to its end in a few frames by emptying the clock, then checks the screen through
// the draw list and the events of the latest frame.
class GameOverScreenTest : public testing::GameFixture {
 protected:
  // A game that has just ended: the first frame of the time-up phase.
  void EndGame() {
    // Without the overlay the count starts in the second frame instead of five seconds later.
    GUI_Info::ShowInfo = false;
    Load(kPlay);
    // The start hook in the first frame sets the clock back to 60, so the clock can be emptied
    // only after it has run.
    Frames(2);
    GUI_Countdown::timeLeft = 0.0f;
    Frame();
    // A failed ASSERT returns from the current function, which is why this helper returns void and
    // does its check last.
    ASSERT_TRUE(GUI_Countdown::ShowTimeUpGUI);
  }
  void GameOverScreen() {
    EndGame();
    FramesUntil([] { return GUI_Countdown::ShowGameOverGUI; });
    // One more frame after the flag is set, so the draw list read by the tests comes from a full
    // frame of the game-over screen.
    Frame();
  }
  // Needs the play scene to be loaded, as the lookup is dereferenced without a check. Fetch it
  // anew after each load, because a new scene has its own object.
  GUI_GameOver& Screen() { return *World().Find("GameOverScreen")->Get<GUI_GameOver>(); }
  // A finger going down at a point in touch coordinates (origin bottom-left).
  void TouchDown(float x, float touchY, int id = 0) {
    // The input takes y from the top of a 1080-pixel screen, so a touch at height 100 goes in as
    // 980. Calls to TouchUp in the tests pass the flipped value themselves.
    World().Input().TouchDown(id, x, 1080.0f - touchY);
  }
  int Loads(int scene) const { return world_.Events().Count("load", "index", pw::Json(scene)); }
  int VideoRequests() const {
    return world_.Events().Count("message", "name", pw::Json("ShowRewardedVideo"));
  }
  // Finds a texture by its exact rectangle, or gives null. The pointer leads into the draw list of
  // the last pass, so use it before running another frame.
  const pw::DrawCmd* TextureAt(Rect rect) const {
    for (const auto& c : world_.LastGui().DrawList())
      if (c.op == pw::DrawCmd::Op::Texture && c.rect == rect) return &c;
    return nullptr;
  }
  // An outlined text is five draws: four red copies shifted by the thickness, then the yellow fill
  // on top. The first copy is shifted left, so fill x minus its x gives the thickness, for example
  // 0 - (-5.76) = 5.76. Returns the fill.
  pw::DrawCmd Outlined(const std::string& text, float thickness) {
    auto draws = Labels(text);
    EXPECT_EQ(draws.size(), 5u) << text;
    // EXPECT does not stop the function, so this keeps the indexing below within the list.
    if (draws.size() != 5) return {};
    EXPECT_NEAR(draws[4].rect.x - draws[0].rect.x, thickness, 1e-4) << text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draws[i].color, Color::Red()) << text;
    EXPECT_EQ(draws[4].color, Color::Yellow()) << text;
    return draws[4];
  }
  std::string BottomLabel() {
    for (const auto& c : world_.LastGui().DrawList())
      if (c.op == pw::DrawCmd::Op::Label && c.rect == Rect{0, 924, 1920, 154}) return c.text;
    // Shows up as an extra entry in the sets the tests collect, so a frame without the label fails
    // them.
    return "(none)";
  }
};

TEST_F(GameOverScreenTest, TheTimeUpPhaseShowsOnlyTimeUpAndTakesNoInput) {
  EndGame();
  auto timeUp = Outlined("TIME UP!", 5.76f);
  EXPECT_EQ(timeUp.rect, (Rect{0, 462, 1920, 154}));
  EXPECT_EQ(timeUp.size, 144);
  EXPECT_TRUE(Labels("GAME OVER").empty());
  // This point lies above the bottom band, where a tap on the finished screen would start a new
  // game. Both play-again keys go down in the same frame, and none of the three may act.
  TouchDown(960, 500);
  World().Input().KeyDown(pw::Key::Space);
  World().Input().KeyDown(pw::Key::Return);
  Frame();
  EXPECT_EQ(Loads(kPlay), 0);
  EXPECT_EQ(VideoRequests(), 0);
}

TEST_F(GameOverScreenTest, TheLayoutOnAFullHdScreen) {
  GameOverScreen();
  EXPECT_TRUE(Labels("TIME UP!").empty());
  auto over = Outlined("GAME OVER", 5.76f);
  EXPECT_EQ(over.rect, (Rect{0, 462, 1920, 154}));
  EXPECT_EQ(over.size, 144);
  auto again = Outlined("PRESS SPACE TO PLAY AGAIN", 2.88f);  // nothing touched yet
  // Half a row below the fifth one: 616 + 77 = 693.
  EXPECT_EQ(again.rect, (Rect{0, 693, 1920, 154}));
  EXPECT_EQ(again.size, 72);

  // The corner squares have sides of 1080 div 6 = 180. Drawing counts y from the top, so they
  // start at 1080 - 180 = 900, and the right one at x = 1920 - 180 = 1740.
  const pw::DrawCmd* arrow = TextureAt({0, 900, 180, 180});
  const pw::DrawCmd* board = TextureAt({1740, 900, 180, 180});
  // The bar is centred both ways: (1920 - 864) / 2 = 528 across, and half a row high, 77, starting
  // 38 below the seventh row's top at 924.
  const pw::DrawCmd* bar = TextureAt({528, 962, 864, 77});
  // TextureAt gives null for a missing texture, so the test must stop here before the pointers are
  // used.
  ASSERT_TRUE(arrow && board && bar);
  EXPECT_EQ(arrow->texture, "arrow");
  EXPECT_EQ(arrow->tint, Color::White());
  EXPECT_EQ(board->texture, "leaderboard");
  EXPECT_EQ(board->tint, Color::White());
  EXPECT_EQ(bar->texture, "watchadbar");
  EXPECT_EQ(bar->tint, Color::Magenta());

  auto label = Labels(">>> WATCH AD <<<");
  // One draw, not five: this label has no outline.
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].rect, (Rect{0, 924, 1920, 154}));
  EXPECT_EQ(label[0].size, 48);
  EXPECT_EQ(label[0].color, Color::White());
  EXPECT_EQ(label[0].tint, Color::White());
}

TEST_F(GameOverScreenTest, TheScoreAtTheTopIsLabelledAboveItsLine) {
  GameOverScreen();
  // Set after the game has ended, so the number drawn is known without playing for it.
  GUI_Score::Score = 37;
  Frame();
  // The font size is 1080 / 22.5 = 48 and the outline a 25th of that, 1.92.
  auto label = Outlined("SCORE", 1080.0f / 22.5f / 25.0f);
  EXPECT_EQ(label.size, 48);
  EXPECT_EQ(label.align, pw::TextAlign::Center);
  auto score = Labels("37");
  ASSERT_EQ(score.size(), 5u) << "the score itself, outlined, as before";
  EXPECT_FLOAT_EQ(score[4].rect.y, 21.6f);
  EXPECT_EQ(score[4].size, 72);
  // The word fills the band from the top of the screen to the top of the score's line.
  EXPECT_FLOAT_EQ(label.rect.y, 0);
  // The 72-pixel digits sit in the middle of a 154-pixel row, so they start 41 below its top: 21.6
  // + 41 = 62.6. The word must end there and not run into them.
  EXPECT_FLOAT_EQ(label.rect.y + label.rect.height, 21.6f + (154 - 72) / 2.0f);
  // The shared centre style is left as the bottom label leaves it.
  EXPECT_EQ(Screen().MyStyleCenter->fontSize, 48);
  EXPECT_EQ(Screen().MyStyleCenter->textColor, Color::White());
  EndGame();
  EXPECT_TRUE(Labels("SCORE").empty()) << "not in the time-up phase";
}

TEST_F(GameOverScreenTest, TheBottomLabelAlternatesAndThanksThePlayerAfterTheReward) {
  GameOverScreen();
  std::set<std::string> before;
  // Four seconds of frames, enough to see both texts; the set drops the repeats.
  for (int i = 0; i < 240; ++i) {
    Frame();
    before.insert(BottomLabel());
  }
  EXPECT_EQ(before, (std::set<std::string>{">>> WATCH AD <<<", "TO SUPPORT THIS GAME"}));

  // The reward arrives as a message sent by name, so this also checks that the object answers to
  // that name.
  World().Find("GameOverScreen")->Send("RewardThePlayer");
  EXPECT_TRUE(Screen().AlreadyRewarded);
  Frames(60);  // the label follows at its next step
  std::set<std::string> after;
  for (int i = 0; i < 240; ++i) {
    Frame();
    after.insert(BottomLabel());
  }
  ASSERT_EQ(after.size(), 2u);
  // Which thanks and which praise appear is not fixed, so the test asks only that the two texts
  // come one from each list.
  const std::set<std::string> thanks(GUI_GameOver::kThanks.begin(), GUI_GameOver::kThanks.end());
  const std::set<std::string> praise(GUI_GameOver::kPraise.begin(), GUI_GameOver::kPraise.end());
  int fromThanks = 0, fromPraise = 0;
  for (const auto& text : after) {
    fromThanks += thanks.count(text) > 0;
    fromPraise += praise.count(text) > 0;
  }
  EXPECT_EQ(fromThanks, 1);
  EXPECT_EQ(fromPraise, 1);
}

// One tap and its expected effect. The height counts from the bottom of the screen, as in
// TouchDown, and None means neither a new game nor a video request in the frame of the touch.
struct TapCase {
  const char* name;
  float x, touchY;
  bool rewarded;
  enum { None, PlayAgain, Video } expect;
};

class GameOverTapTest : public GameOverScreenTest, public ::testing::WithParamInterface<TapCase> {};

// Both edges of the band are strict. Before the reward, height 181 plays again, 180 does nothing,
// and 100 asks for the video if 180 < x < 1740. After the reward the band's middle plays again
// too, with height 180 included, while x = 180 still does nothing.
TEST_P(GameOverTapTest, ActsWhenTheFingerGoesDown) {
  const TapCase c = GetParam();
  GameOverScreen();
  if (c.rewarded) Screen().RewardThePlayer();
  GUI_Info::ShowInfo = true;  // play again must clear it
  TouchDown(c.x, c.touchY);
  Frame();
  EXPECT_EQ(Loads(kPlay), c.expect == TapCase::PlayAgain ? 1 : 0);
  EXPECT_EQ(VideoRequests(), c.expect == TapCase::Video ? 1 : 0);
  // The flag was set to true above, so it also proves that the other taps leave it alone.
  EXPECT_EQ(GUI_Info::ShowInfo, c.expect != TapCase::PlayAgain);
}

// B = 1080 div 6 = 180; the middle of the bottom band is 180 < x < 1740.
INSTANTIATE_TEST_SUITE_P(
    Zones, GameOverTapTest,
    ::testing::Values(TapCase{"Above", 960, 600, false, TapCase::PlayAgain},
                      TapCase{"JustAbove", 960, 181, false, TapCase::PlayAgain},
                      TapCase{"OnTheLine", 960, 180, false, TapCase::None},
                      TapCase{"BandMiddle", 960, 100, false, TapCase::Video},
                      TapCase{"BandInnerLeft", 181, 100, false, TapCase::Video},
                      TapCase{"BandLeftEdge", 180, 100, false, TapCase::None},
                      TapCase{"BandRightEdge", 1740, 100, false, TapCase::None},
                      TapCase{"LeftSquare", 90, 90, false, TapCase::None},
                      TapCase{"RightSquare", 1830, 90, false, TapCase::None},
                      TapCase{"RewardedAbove", 960, 600, true, TapCase::PlayAgain},
                      TapCase{"RewardedOnTheLine", 960, 180, true, TapCase::PlayAgain},
                      TapCase{"RewardedOnTheLineAtTheEdge", 180, 180, true, TapCase::None},
                      TapCase{"RewardedBandMiddle", 960, 100, true, TapCase::PlayAgain},
                      TapCase{"RewardedLeftSquare", 90, 90, true, TapCase::None},
                      TapCase{"RewardedRightSquare", 1830, 90, true, TapCase::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverScreenTest, TwoFingersOrAFingerAlreadyDownDoNothing) {
  GameOverScreen();
  // Either finger alone would start a new game here, so only their number can hold it back.
  TouchDown(700, 600, 0);
  TouchDown(1200, 600, 1);
  Frame();
  EXPECT_EQ(Loads(kPlay), 0);
  // The height is given from the top: 1080 - 600 = 480.
  World().Input().TouchUp(1, 1200, 480);
  Frame();  // one finger left, but it went down earlier
  Frame();
  EXPECT_EQ(Loads(kPlay), 0);
  EXPECT_EQ(VideoRequests(), 0);
}

TEST_F(GameOverScreenTest, EveryTapInTheBandMiddleAsksAgain) {
  GameOverScreen();
  int requests = 0;
  for (int i = 0; i < 3; ++i) {
    TouchDown(960, 100);
    Frame();
    // Added up inside the loop, because the next frame replaces the events.
    requests += VideoRequests();
    // The finger has to lift, and a frame has to see it lifted, before the next touch counts as a
    // new one.
    World().Input().TouchUp(0, 960, 980);
    Frame();
  }
  EXPECT_EQ(requests, 3);
  EXPECT_EQ(World().ActiveSceneIndex(), kPlay);
}

TEST_F(GameOverScreenTest, SpaceAndReturnPlayAgainLeavingTheOverlayFlagAlone) {
  for (pw::Key key : {pw::Key::Space, pw::Key::Return}) {
    for (bool rewarded : {false, true}) {
      GameOverScreen();
      if (rewarded) Screen().RewardThePlayer();
      // Set after GameOverScreen, which clears the flag for each new game. Unlike a tap, the keys
      // must leave it true.
      GUI_Info::ShowInfo = true;
      World().Input().KeyDown(key);
      Frame();
      // Without the release, the key would still be down when the next round presses it.
      World().Input().KeyUp(key);
      EXPECT_EQ(Loads(kPlay), 1);
      EXPECT_TRUE(GUI_Info::ShowInfo);
    }
  }
}

TEST_F(GameOverScreenTest, TheCornerSquaresGoToTheTitleOrTheLeaderboard) {
  // The world takes ownership of the service. It is installed first, so it is there when the
  // leaderboard is asked for.
  World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester"));
  GameOverScreen();
  TouchDown(1830, 90);
  Frame();
  // The corner squares act when the finger lifts, unlike the other zones, so the event is looked
  // for in the frame after the release.
  World().Input().TouchUp(0, 1830, 990);
  Frame();
  EXPECT_EQ(World().Events().Count("games", "action", pw::Json("show")), 1);
  ASSERT_TRUE(World().OverlayOpen());
  // With the leaderboard open, Escape closes it and the game-over screen stays; on the bare screen
  // the same key would go to the title.
  World().Input().KeyDown(pw::Key::Escape);  // closes the leaderboard
  Frame();
  World().Input().KeyUp(pw::Key::Escape);
  Frame();
  ASSERT_FALSE(World().OverlayOpen());
  TouchDown(90, 90);
  Frame();
  World().Input().TouchUp(0, 90, 990);
  Frame();
  EXPECT_EQ(Loads(kTitle), 1);
  EXPECT_EQ(Loads(kPlay), 0);
  // The load event belongs to the frame of the release; the active scene is checked one frame
  // later.
  Frame();
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
}

struct BackKeyCase {
  const char* name;
  pw::Key key;
  pw::InputDevice from;
  bool timeUpPhase;  // pressed during the time-up phase instead of on the screen
  // Loads of the title expected in the frame of the key press: 1 on the game-over screen, 0 while
  // "TIME UP!" is showing.
  int titleLoads;
};

class GameOverBackKeyTest : public GameOverScreenTest,
                            public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(GameOverBackKeyTest, EscapeAndBackspaceGoBackToTheTitle) {
  const BackKeyCase c = GetParam();
  if (c.timeUpPhase)
    EndGame();
  else
    GameOverScreen();
  World().Input().KeyDown(c.key, c.from);
  Frame();
  EXPECT_EQ(Loads(kTitle), c.titleLoads);
  EXPECT_EQ(Loads(kPlay), 0);
  // The back keys leave the screen but must not close the game.
  EXPECT_FALSE(World().QuitRequested());
}

// The gamepad row sends the same Escape key marked as coming from a gamepad, so the way back must
// not depend on the device.
INSTANTIATE_TEST_SUITE_P(
    Keys, GameOverBackKeyTest,
    ::testing::Values(
        BackKeyCase{"Escape", pw::Key::Escape, pw::InputDevice::Keyboard, false, 1},
        BackKeyCase{"Backspace", pw::Key::Backspace, pw::InputDevice::Keyboard, false, 1},
        BackKeyCase{"GamepadEast", pw::Key::Escape, pw::InputDevice::Gamepad, false, 1},
        BackKeyCase{"EscapeDuringTimeUp", pw::Key::Escape, pw::InputDevice::Keyboard, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverScreenTest, LOpensTheLeaderboardAndTheCallFollowsTheDevice) {
  World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester"));
  GameOverScreen();
  World().Input().KeyDown(pw::Key::L);
  Frame();
  EXPECT_EQ(World().Events().Count("games", "action", pw::Json("show")), 1);
  EXPECT_TRUE(World().OverlayOpen());
  EXPECT_EQ(Loads(kTitle), 0);
  // The last input came from the keyboard, so the prompt still names a key.
  EXPECT_EQ(Labels("PRESS SPACE TO PLAY AGAIN").size(), 5u);
  // This call skips the TouchDown helper, so 500 counts from the top. The touch closes the
  // leaderboard and also makes touch the latest device, which turns the prompt into "TAP".
  World().Input().TouchDown(0, 960, 500);  // closes the leaderboard; the player now taps
  Frame();
  World().Input().TouchUp(0, 960, 500);
  Frame();
  EXPECT_FALSE(World().OverlayOpen());
  EXPECT_EQ(Labels("TAP TO PLAY AGAIN").size(), 5u);
}

}  // namespace
}  // namespace purrwagon
