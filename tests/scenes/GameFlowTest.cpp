// One whole run through real frames, as a player taps it: launch, the title, unlocking a fur with
// a video, a game with the information overlay, the game-over screen and its rewarded video,
// another game straight away, and back to the title.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "cosmetics/FurSelectorScript.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_GameOver.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "scenes/Scenes.hpp"
#include "services/GPGSIds.hpp"
#include "services/ShowAds.hpp"

namespace purrwagon {
namespace {

class GameFlowTest : public testing::GameFixture {
 protected:
  // The platform's own services, as the app installs them for a headless run.
  void InstallServices() {
    World().SetAds(std::make_unique<pw::LocalAds>(World(), pw::LocalAds::Outcome::Finish));
    World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester"));
  }
  // Frames whose trace events are kept for Seen().
  void Run(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Frame();
      for (const auto& e : World().Events().Events()) seen_.push_back(e);
    }
  }
  void RunUntil(const std::function<bool()>& pred) {
    for (int i = 0; i < 6000 && !pred(); ++i) Run();
    ASSERT_TRUE(pred());
  }
  void Tap(float x, float y) {
    World().Input().TouchDown(0, x, y);
    Run();
    World().Input().TouchUp(0, x, y);
    Run();
  }
  // Events of `type` seen since the last Forget() whose `field` holds `value`.
  int Seen(const std::string& type, const std::string& field, const pw::Json& value) const {
    int n = 0;
    for (const auto& e : seen_)
      n += e["type"].AsString() == type && e[field].Dump() == value.Dump();
    return n;
  }
  void Forget() { seen_.clear(); }
  bool Shows(const std::string& text) const { return !Labels(text).empty(); }
  std::string Worn() const {
    return world_.Find("body")->Get<pw::MeshRenderer>()->material->texture;
  }
  bool Logged(const std::string& text) const {
    for (const auto& l : log_.Lines())
      if (l.text == text) return true;
    return false;
  }

  std::vector<pw::Json> seen_;
};

TEST_F(GameFlowTest, FromLaunchThroughTwoGamesBackToTheTitle) {
  ShowAds::loadCount = 0;
  GUI_Info::ShowInfo = false;
  InstallServices();

  // [SECTION] launch: sign-in, adverts, the hand-over to the title
  Load(kBootstrap);
  seen_ = World().Events().Events();  // the creation hooks ran in the load: the sign-in
  Run(2);
  ASSERT_EQ(World().ActiveSceneName(), "Start");
  EXPECT_EQ(Seen("games", "action", pw::Json("signin")), 1);
  EXPECT_EQ(Seen("ad", "action", pw::Json("init")), 2);  // at launch and by the title screen
  EXPECT_TRUE(Shows("PRESS SPACE TO PLAY"));             // no touch yet
  EXPECT_TRUE(Shows("BROWNY"));
  EXPECT_EQ(Worn(), "BROWNY");

  // [SECTION] browse to a locked fur and unlock it with a video
  Tap(1100, 1000);
  Run();
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), 1);
  EXPECT_TRUE(Shows("BLACKY"));
  EXPECT_EQ(Labels("WATCH AD TO UNLOCK").size(), 5u);
  EXPECT_FALSE(Shows("TAP TO PLAY"));
  EXPECT_EQ(Worn(), "BLACKY");
  EXPECT_EQ(World().StateSnapshot()["FurSelectorScript.FurSelectorBtnString"].AsString(), "BLACKY");
  Run(60);  // the first advert has loaded
  Forget();
  Tap(960, 500);
  EXPECT_EQ(Seen("message", "name", pw::Json("ShowRewardedVideo")), 1);
  EXPECT_EQ(Seen("ad", "placement", pw::Json("UnlockFurAndroid")), 2);  // the show, its result
  EXPECT_EQ(Seen("ad", "result", pw::Json("finished")), 1);
  EXPECT_EQ(World().Prefs().GetInt("Fur1Unlocked"), 1);
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
  EXPECT_EQ(Labels("TAP TO PLAY").size(), 5u);

  // [SECTION] start: the information overlay for five seconds, then the clock
  Forget();
  Tap(960, 500);
  EXPECT_EQ(Seen("load", "index", pw::Json(2)), 1);
  ASSERT_EQ(World().ActiveSceneName(), "Level1");
  EXPECT_TRUE(GUI_Info::ShowInfo);
  EXPECT_TRUE(Shows("HURRY UP!\nCATCH YELLOW BALLS!"));
  EXPECT_EQ(ShowAds::loadCount, 1);
  int overlayFrames = 0;
  while (!GUI_Countdown::startedCounting && overlayFrames < 400) {
    Run();
    ++overlayFrames;
  }
  EXPECT_GE(overlayFrames, 295);
  EXPECT_LE(overlayFrames, 300);
  Run(2);
  EXPECT_FALSE(GUI_Info::ShowInfo);
  EXPECT_FALSE(Shows("HURRY UP!\nCATCH YELLOW BALLS!"));

  // [SECTION] the end of the game: time up, the best score, the leaderboard, the interstitial
  Forget();
  GUI_Score::Score = 3;
  GUI_Countdown::timeLeft = 0.5f;
  RunUntil([] { return GUI_Countdown::ShowTimeUpGUI; });
  EXPECT_EQ(Labels("TIME UP!").size(), 5u);
  RunUntil([] { return GUI_Countdown::ShowGameOverGUI; });
  Run();
  EXPECT_EQ(Labels("GAME OVER").size(), 5u);
  EXPECT_TRUE(Shows(">>> WATCH AD <<<"));
  EXPECT_EQ(World().Prefs().GetInt("BestScore"), 3);
  EXPECT_EQ(Seen("games", "action", pw::Json("report")), 1);
  EXPECT_TRUE(Logged("Reported score successfully"));
  EXPECT_EQ(Seen("ad", "placement", pw::Json("GameOverAndroid")), 2);

  // [SECTION] the rewarded video, then the thanks
  Run(70);
  Forget();
  Tap(960, 1000);
  EXPECT_EQ(Seen("ad", "placement", pw::Json("rewardedVideoAndroid")), 2);
  EXPECT_EQ(Seen("message", "name", pw::Json("RewardThePlayer")), 1);
  EXPECT_TRUE(Logged("Video completed - Offer a reward to the player"));
  Run(60);
  std::set<std::string> thanks(GUI_GameOver::kThanks.begin(), GUI_GameOver::kThanks.end());
  thanks.insert(GUI_GameOver::kPraise.begin(), GUI_GameOver::kPraise.end());
  for (int i = 0; i < 120; ++i) {
    Run();
    for (const char* text : {">>> WATCH AD <<<", "TO SUPPORT THIS GAME"})
      ASSERT_FALSE(Shows(text)) << "frame " << i;
  }
  int thanked = 0;
  for (const auto& c : World().LastGui().DrawList()) thanked += thanks.count(c.text) > 0;
  EXPECT_EQ(thanked, 1);

  // [SECTION] play again: no overlay and no delay
  Forget();
  Tap(960, 500);
  EXPECT_EQ(Seen("load", "index", pw::Json(2)), 1);
  EXPECT_FALSE(GUI_Info::ShowInfo);
  EXPECT_EQ(ShowAds::loadCount, 2);
  EXPECT_FALSE(Shows("HURRY UP!\nCATCH YELLOW BALLS!"));
  Run();
  EXPECT_TRUE(GUI_Countdown::startedCounting);
  EXPECT_FALSE(GUI_Countdown::GameOver);

  // [SECTION] the second game ends; the arrow goes back to the title
  GUI_Countdown::timeLeft = 0.1f;
  RunUntil([] { return GUI_Countdown::ShowGameOverGUI; });
  Run();
  Forget();
  Tap(90, 990);
  EXPECT_EQ(Seen("load", "index", pw::Json(1)), 1);
  EXPECT_EQ(Seen("load", "index", pw::Json(2)), 0);
  Run();
  ASSERT_EQ(World().ActiveSceneName(), "Start");
  EXPECT_EQ(Labels("TAP TO PLAY").size(), 5u);
  EXPECT_TRUE(Shows("BLACKY"));
  EXPECT_EQ(Worn(), "BLACKY");
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), 1);
  int selectors = 0;
  for (const auto& o : World().Objects()) selectors += o->Name() == "FurSelector";
  EXPECT_EQ(selectors, 1);
}

}  // namespace
}  // namespace purrwagon
