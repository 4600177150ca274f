// Unlocking a fur with a rewarded video on the title screen: the results, their log lines, the
// stored key, and which fur the key is for.
#include <memory>
#include <string>

#include "AdOutcomeNames.hpp"
#include "GameFixture.hpp"
#include "cosmetics/FurSelectorScript.hpp"
#include "platform/services/LocalAds.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

using Outcome = pw::LocalAds::Outcome;

// Drives the title scene through rewarded adverts with a chosen outcome and checks what reaches
// the log, the preferences and the fur selector. A test installs an advert client if it needs one,
// stores a selected fur and loads the title, then asks for a video by message. It runs frames
// after the request before it checks the outcome. Preferences link the steps: they hold both the
// selection and the unlock keys.
class FurUnlockerTest : public testing::GameFixture {
 protected:
  void InstallAds(Outcome outcome) {
    World().SetAds(std::make_unique<pw::LocalAds>(World(), outcome));
  }
  // The title scene with fur `fur` selected, once an advert has had time to load.
  FurSelectorScript& TitleWith(int fur) {
    // Stored before the load, because the title takes its selection from this key.
    World().Prefs().SetInt("SelectedFur", fur);
    Load(kTitle);
    Frames(70);
    return *World().Find("FurSelector")->Get<FurSelectorScript>();
  }
  void AskForVideo() { World().Find("TitleScreen")->Send("ShowRewardedVideo"); }
  int Logged(pw::LogLevel level, const std::string& text) const {
    int n = 0;
    // Level and whole text must match; each match adds 1, so a line logged twice gives 2.
    for (const auto& l : log_.Lines()) n += l.level == level && l.text == text;
    return n;
  }
};

using pw::testutil::OutcomeName;

struct UnlockCase {
  Outcome outcome;
  pw::LogLevel level;
  const char* text;
  bool unlocked;
  int selectedAfter;  // a failed video offers the last unlocked fur (here fur 2)
};

class FurUnlockResultTest : public FurUnlockerTest,
                            public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(FurUnlockResultTest, OnlyAFinishedVideoUnlocksTheSelectedFur) {
  const UnlockCase c = GetParam();
  InstallAds(c.outcome);
  // Gives a failed video a fur to fall back on: from locked fur 4 the selection goes to 2. With no
  // such key it goes to 0, as in the test without a client.
  World().Prefs().SetInt("Fur2Unlocked", 1);
  FurSelectorScript& s = TitleWith(4);
  ASSERT_FALSE(s.SelectedFurUnlocked);
  AskForVideo();
  // Read before a frame runs, so the request must go out while the message is handled.
  EXPECT_EQ(World().Events().Count("ad", "placement", pw::Json("UnlockFurAndroid")), 1);
  Frames(2);
  EXPECT_EQ(Logged(c.level, c.text), 1);
  // A fur that stays locked must have no key at all, not just a key holding 0.
  EXPECT_EQ(World().Prefs().HasKey("Fur4Unlocked"), c.unlocked);
  EXPECT_EQ(s.SelectedFur, c.selectedAfter);
  // Only a skip leaves a locked fur selected: still 4 and no reward gives false. A failure has
  // moved to unlocked fur 2, and a finish has unlocked 4.
  EXPECT_EQ(s.SelectedFurUnlocked, c.selectedAfter != 4 || c.unlocked);
  if (c.unlocked) {
    EXPECT_EQ(World().Prefs().GetInt("Fur4Unlocked"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Results, FurUnlockResultTest,
    ::testing::Values(
        UnlockCase{Outcome::Finish, pw::LogLevel::Info,
                   "Video completed - Offer a reward to the player", true, 4},
        UnlockCase{Outcome::Skip, pw::LogLevel::Warning,
                   "Video was skipped - Do NOT reward the player", false, 4},
        UnlockCase{Outcome::Fail, pw::LogLevel::Error, "Video failed to show", false, 2},
        UnlockCase{Outcome::Unready, pw::LogLevel::Error, "Video failed to show", false, 2}),
    [](const auto& info) { return OutcomeName(info.param.outcome); });

// No InstallAds call here, and no unlock key stored, so the failure falls back to fur 0, which
// counts as unlocked although the test stores no key for it.
TEST_F(FurUnlockerTest, WithoutAnAdvertisingClientTheVideoFailsAndFurZeroIsOffered) {
  FurSelectorScript& s = TitleWith(4);
  AskForVideo();
  EXPECT_EQ(Logged(pw::LogLevel::Error, "Video failed to show"), 0);  // the result comes later
  Frame();
  EXPECT_EQ(Logged(pw::LogLevel::Error, "Video failed to show"), 1);
  EXPECT_EQ(World().Events().Count("message", "name", pw::Json("VideoUnavailable")), 1);
  EXPECT_FALSE(World().Prefs().HasKey("Fur4Unlocked"));
  EXPECT_EQ(s.SelectedFur, 0);
  EXPECT_TRUE(s.SelectedFurUnlocked);
}

TEST_F(FurUnlockerTest, TheTitleInitialisesTheAdvertsOnEveryVisit) {
  InstallAds(Outcome::Finish);
  Load(kTitle);
  int inits = 0;
  for (int visit = 0; visit < 3; ++visit) {
    // Events are read after each frame, so a late init or a second one in the same visit is
    // counted too.
    for (int i = 0; i < 3; ++i) {
      Frame();
      for (const auto& e : World().Events().Events())
        if (e["type"].AsString() == "ad" && e["action"].AsString() == "init") {
          EXPECT_EQ(e["gameId"].AsString(), "4318273");
          EXPECT_TRUE(e["testMode"].AsBool());
          ++inits;
        }
    }
    // The load asked for after the third visit gets no frame, so three visits give three inits.
    World().LoadScene(kTitle);
  }
  EXPECT_EQ(inits, 3);
}

TEST_F(FurUnlockerTest, TheUnlockOutlivesARestart) {
  InstallAds(Outcome::Finish);
  TitleWith(4);
  AskForVideo();
  Frames(2);
  ASSERT_EQ(World().Prefs().GetInt("Fur4Unlocked"), 1);

  // A second world on the same database plays the restarted game. No frame runs before the checks,
  // so the selection and its unlock state must be in place once the load returns.
  pw::World restarted(pw::World::Config{}, db_, log_);
  pw::testing::FailOnUnhandledMessages(restarted);
  RegisterGame(restarted);
  restarted.LoadSceneNow(kTitle);
  auto* s = restarted.Find("FurSelector")->Get<FurSelectorScript>();
  EXPECT_EQ(s->SelectedFur, 4);
  EXPECT_TRUE(s->SelectedFurUnlocked);
}

TEST_F(FurUnlockerTest, AStoredFurOutsideTheTableNeverNamesAKey) {
  InstallAds(Outcome::Finish);
  FurSelectorScript& s = TitleWith(99);
  EXPECT_TRUE(s.SelectedFurUnlocked);  // read as fur 0: the title offers to play
  AskForVideo();
  Frames(2);
  EXPECT_FALSE(World().Prefs().HasKey("Fur99Unlocked"));
}

// The key is chosen when the result arrives, not when the video is requested: asked for on fur 4
// and ended on fur 5, it writes Fur5Unlocked and leaves Fur4Unlocked absent.
TEST_F(FurUnlockerTest, TheFurSelectedWhenTheVideoEndsIsTheOneUnlocked) {
  InstallAds(Outcome::Interactive);
  FurSelectorScript& s = TitleWith(4);
  AskForVideo();
  Frame();
  // The advert must still be playing here, or the selection would not change between request and
  // result.
  ASSERT_TRUE(World().Ads()->Showing());
  s.ChangeFurMaterial(FurSelectorScript::kNext);  // the selection moves on during the advert
  FramesUntil([&] { return !World().Ads()->Showing(); }, 400);
  Frames(2);
  EXPECT_FALSE(World().Prefs().HasKey("Fur4Unlocked"));
  EXPECT_EQ(World().Prefs().GetInt("Fur5Unlocked"), 1);
  EXPECT_TRUE(s.SelectedFurUnlocked);
}

TEST_F(FurUnlockerTest, AResultArrivingAfterTheTitleHasGoneIsDropped) {
  InstallAds(Outcome::Interactive);
  TitleWith(4);
  AskForVideo();
  Frame();
  ASSERT_TRUE(World().Ads()->Showing());
  World().LoadScene(kTitle);  // a new title screen while the advert plays
  FramesUntil([&] { return !World().Ads()->Showing(); }, 400);
  Frames(2);
  // A handled result would log this line, so zero shows that neither the old screen nor its
  // replacement acted on it.
  EXPECT_EQ(Logged(pw::LogLevel::Info, "Video completed - Offer a reward to the player"), 0);
  EXPECT_FALSE(World().Prefs().HasKey("Fur4Unlocked"));
}

}  // namespace
}  // namespace purrwagon
