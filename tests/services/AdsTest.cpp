// Adverts: initialisation at launch, the interstitials chosen by the count of games started,
// and the game-over screen's rewarded video with its results and log lines.
#include <memory>
#include <string>
#include <vector>

#include "AdOutcomeNames.hpp"
#include "GameFixture.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_GameOver.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/services/LocalAds.hpp"
#include "scenes/Scenes.hpp"
#include "services/ShowAds.hpp"

namespace purrwagon {
namespace {

using Outcome = pw::LocalAds::Outcome;

// Records every question and request in order; always (or never) ready.
class RecordingAds final : public pw::AdsClient {
 public:
  explicit RecordingAds(bool ready) : ready_(ready) {}
  // Mutable because the const IsReady questions are recorded here too, in one list with the
  // requests, so a test can check how the two interleave.
  mutable std::vector<std::string> calls;
  void Initialize(const std::string&, bool) override { calls.push_back("init"); }
  // True from the start, so code that looks for an initialised client is not held back when a test
  // never calls Initialize.
  bool IsInitialized() const override { return true; }
  bool IsReady() const override {
    calls.push_back("ready?");
    return ready_;
  }
  // Leaves a different entry from the overload without a placement ("ready? X" against "ready?"),
  // so a comparison of calls also shows which of the two was asked.
  bool IsReady(const std::string& placement) const override {
    calls.push_back("ready? " + placement);
    return ready_;
  }
  void Show(const std::string& placement) override { calls.push_back(placement); }
  // Drops the callback, so no result ever arrives with this client. Tests that need a result
  // install LocalAds instead.
  void Show(const std::string& placement, std::function<void(pw::AdResult)>) override {
    calls.push_back(placement + " with result");
  }
  bool Showing() const override { return false; }

 private:
  bool ready_;
};

class AdsTest : public testing::GameFixture {
 protected:
  // The World owns the client after SetAds. The reference is taken before the move, since the
  // pointer is empty afterwards, and it holds only while the World keeps this client.
  RecordingAds& InstallRecording(bool ready) {
    auto ads = std::make_unique<RecordingAds>(ready);
    RecordingAds& ref = *ads;
    World().SetAds(std::move(ads));
    return ref;
  }
  void InstallLocal(Outcome outcome) {
    World().SetAds(std::make_unique<pw::LocalAds>(World(), outcome));
  }
  // The play scene of the `count`-th game of this run, started.
  void StartGame(int count) {
    // Loading the play scene adds one to the counter, so it is set one short: for count 60 it is
    // set to 59 and the load makes it 60. The check at the end confirms that.
    ShowAds::loadCount = count - 1;
    GUI_Info::ShowInfo = false;
    Load(kPlay);
    Frame();
    // ASSERT_EQ needs a function that returns void, so this helper cannot hand back a value.
    ASSERT_EQ(ShowAds::loadCount, count);
  }
  // Adds up comparisons as 0 or 1. The whole text must match as well as the level, so a line that
  // merely contains the text does not count.
  int Logged(pw::LogLevel level, const std::string& text) const {
    int n = 0;
    for (const auto& l : log_.Lines()) n += l.level == level && l.text == text;
    return n;
  }
};

TEST_F(AdsTest, TheBootstrapSceneInitialisesTheClientOnce) {
  InstallLocal(Outcome::Finish);
  Load(kBootstrap);
  Frame();
  // Checked with ASSERT before the loop, because the loop's own checks would pass unnoticed if
  // there were no init event to look at.
  ASSERT_EQ(World().Events().Count("ad", "action", pw::Json("init")), 1);
  for (const auto& e : World().Events().Events())
    if (e["type"].AsString() == "ad" && e["action"].AsString() == "init") {
      EXPECT_EQ(e["gameId"].AsString(), "4318273");
      EXPECT_EQ(e["gameId"].AsString().size(), 7u);
      EXPECT_TRUE(e["testMode"].AsBool());
    }
  // The local client is not ready as soon as it is initialised; these frames give it time to load
  // an advert.
  Frames(70);
  EXPECT_TRUE(World().Ads()->IsReady());
}

TEST_F(AdsTest, EveryPlaySceneCountsOneGameAndTheTitleNone) {
  // The counter is static and keeps its value from one test to the next, so it has to be set here.
  // The two play scenes then bring it to 2 and the title leaves it there.
  ShowAds::loadCount = 0;
  Load(kPlay);
  Frame();
  World().LoadScene(kPlay);
  Frames(2);
  World().LoadScene(kTitle);
  Frames(2);
  EXPECT_EQ(ShowAds::loadCount, 2);
}

// A number of games started and the placements that must be requested after it, in order.
struct CountCase {
  int loadCount;
  std::vector<std::string> shown;
};

class InterstitialTest : public AdsTest, public ::testing::WithParamInterface<CountCase> {};

// The message is handled inside Send, so the calls can be compared at once, without a frame in
// between. For count 1 the list is "ready?", "GameOverAndroid": the bare entries mean the question
// without a placement and the request without a result callback.
TEST_P(InterstitialTest, EachPlacementAsksForReadinessJustBeforeItsRequest) {
  const CountCase c = GetParam();
  RecordingAds& ads = InstallRecording(true);
  StartGame(c.loadCount);
  // Forgets whatever loading the scene recorded, so only the calls made by ShowAd are compared.
  ads.calls.clear();
  World().Find("HUD")->Send("ShowAd");
  std::vector<std::string> expected;
  for (const auto& p : c.shown) {
    expected.push_back("ready?");
    expected.push_back(p);
  }
  EXPECT_EQ(ads.calls, expected);
}

// 1 is divisible by none of the numbers in the placement names, 30 by 3, 5, 6 and 10 but not by
// 12, and 60 by all five. The placement without a number is expected each time.
INSTANTIATE_TEST_SUITE_P(
    Counts, InterstitialTest,
    ::testing::Values(CountCase{1, {"GameOverAndroid"}},
                      CountCase{30,
                                {"GameOverAndroid", "GameOver3Android", "GameOver5Android",
                                 "GameOver6Android", "GameOver10Android"}},
                      CountCase{60,
                                {"GameOverAndroid", "GameOver3Android", "GameOver5Android",
                                 "GameOver6Android", "GameOver10Android", "GameOver12Android"}}),
    [](const auto& info) { return "After" + std::to_string(info.param.loadCount) + "Loads"; });

// At 60 all six placements are due, so six questions and no request show that a refusal does not
// keep the later placements from asking.
TEST_F(AdsTest, NoAdvertReadyMeansNoInterstitial) {
  RecordingAds& ads = InstallRecording(false);
  StartGame(60);
  ads.calls.clear();
  World().Find("HUD")->Send("ShowAd");
  EXPECT_EQ(ads.calls, std::vector<std::string>(6, "ready?"));
}

TEST_F(AdsTest, TheGameOverSequenceRequestsTheInterstitialsOnce) {
  InstallLocal(Outcome::Finish);
  // Done by hand because StartGame loads the play scene directly and so passes by the bootstrap
  // scene, which initialises the client in the real launch.
  World().Ads()->Initialize("4318273", true);
  StartGame(6);
  Frames(70);  // an advert loads
  // Ends the game at once instead of playing the countdown out.
  GUI_Countdown::timeLeft = 0.0f;
  std::vector<std::string> placements;
  // Events are gathered after each frame, as the show may fall in any of them. Running on for 200
  // frames lets a sequence that repeats itself appear as a second entry.
  for (int i = 0; i < 200; ++i) {
    Frame();
    for (const auto& e : World().Events().Events())
      if (e["type"].AsString() == "ad" && e["action"].AsString() == "show")
        placements.push_back(e["placement"].AsString());
  }
  // One advert was ready; showing it used it up, so the 3 and 6 placements found none.
  EXPECT_EQ(placements, std::vector<std::string>{"GameOverAndroid"});
}

using pw::testutil::OutcomeName;

// What a video's outcome must lead to: one log line at the given level, and whether the reward is
// given. Fail and Unready share the same line.
struct RewardCase {
  Outcome outcome;
  pw::LogLevel level;
  const char* text;
  bool rewarded;
};

class RewardedVideoTest : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

// The show event is there right after Send, but the result is posted and comes with the next
// frame, so the message, the log line and AlreadyRewarded are checked only after Frame.
TEST_P(RewardedVideoTest, OnlyAFinishedVideoRewardsThePlayer) {
  const RewardCase c = GetParam();
  InstallLocal(c.outcome);
  World().Ads()->Initialize("4318273", true);
  StartGame(1);
  Frames(70);
  World().Find("GameOverScreen")->Send("ShowRewardedVideo");
  EXPECT_EQ(World().Events().Count("ad", "placement", pw::Json("rewardedVideoAndroid")), 1);
  Frame();
  EXPECT_EQ(World().Events().Count("message", "name", pw::Json("RewardThePlayer")),
            c.rewarded ? 1 : 0);
  EXPECT_EQ(Logged(c.level, c.text), 1);
  EXPECT_EQ(World().Find("GameOverScreen")->Get<GUI_GameOver>()->AlreadyRewarded, c.rewarded);
}

INSTANTIATE_TEST_SUITE_P(
    Results, RewardedVideoTest,
    ::testing::Values(RewardCase{Outcome::Finish, pw::LogLevel::Info,
                                 "Video completed - Offer a reward to the player", true},
                      RewardCase{Outcome::Skip, pw::LogLevel::Warning,
                                 "Video was skipped - Do NOT reward the player", false},
                      RewardCase{Outcome::Fail, pw::LogLevel::Error, "Video failed to show", false},
                      RewardCase{Outcome::Unready, pw::LogLevel::Error, "Video failed to show",
                                 false}),
    [](const auto& info) { return OutcomeName(info.param.outcome); });

// Count 60 makes every interstitial due, so ShowAd has the most to go through without a client.
// The rewarded video must still report a failure, one frame later.
TEST_F(AdsTest, WithoutAClientTheRewardedVideoFailsAndNoInterstitialIsAsked) {
  StartGame(60);
  World().Find("HUD")->Send("ShowAd");
  World().Find("GameOverScreen")->Send("ShowRewardedVideo");
  EXPECT_EQ(Logged(pw::LogLevel::Error, "Video failed to show"), 0);  // posted, not at once
  Frame();
  EXPECT_EQ(Logged(pw::LogLevel::Error, "Video failed to show"), 1);
  EXPECT_EQ(World().Events().Count("message", "name", pw::Json("RewardThePlayer")), 0);
}

TEST_F(AdsTest, AVideoEndingAfterItsScreenHasGoneRewardsNobody) {
  InstallLocal(Outcome::Interactive);
  World().Ads()->Initialize("4318273", true);
  StartGame(1);
  Frames(70);
  World().Find("GameOverScreen")->Send("ShowRewardedVideo");
  World().LoadScene(kTitle);
  Frame();
  // Waits until the video is over, for at most 400 frames. The two frames after it leave time for
  // a posted result to arrive; without them a count of zero would prove little.
  FramesUntil([&] { return !World().Ads()->Showing(); }, 400);
  Frames(2);
  EXPECT_EQ(Logged(pw::LogLevel::Info, "Video completed - Offer a reward to the player"), 0);
}

}  // namespace
}  // namespace purrwagon
