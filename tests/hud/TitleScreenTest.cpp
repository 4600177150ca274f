// The title screen as the draw list holds it, and what taps, clicks and keys do on it.
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "cosmetics/FurSelectorScript.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/GUI_Start.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

using pw::Color;
using pw::Rect;

// Looks at the title screen from two sides: the draw list of the last GUI pass for what is shown,
// and events and preferences for what a tap or key caused. Positions are GUI pixels of a 1920 by
// 1080 screen, and the rectangles are compared exactly.
class TitleScreenTest : public testing::GameFixture {
 protected:
  // The selected fur is stored before the scene loads. ShowInfo is cleared so that a later true
  // can only come from starting a game. In a fresh profile fur 0 is usable, while 1, 3 and 5 are
  // locked.
  void Title(int fur = 0) {
    World().Prefs().SetInt("SelectedFur", fur);
    GUI_Info::ShowInfo = false;
    Load(kTitle);
    Frame();
  }
  // A finger (or the mouse) down and up again at a point in GUI pixels (origin top-left).
  void Tap(float x, float y) {
    World().Input().TouchDown(0, x, y);
    Frame();
    World().Input().TouchUp(0, x, y);
    Frame();
  }
  void Press(pw::Key key) {
    World().Input().KeyDown(key);
    Frame();
    World().Input().KeyUp(key);
  }
  // Counts load requests, not scene changes, so it can tell one start from two in the same frame.
  int PlayLoads() const { return world_.Events().Count("load", "index", pw::Json(2)); }
  int VideoRequests() const {
    return world_.Events().Count("message", "name", pw::Json("ShowRewardedVideo"));
  }
  // Returns the first exact match, or null if there is none. The pointer leads into the last GUI's
  // draw list, so use it before running another frame.
  const pw::DrawCmd* Draw(pw::DrawCmd::Op op, Rect rect) const {
    for (const auto& c : world_.LastGui().DrawList())
      if (c.op == op && c.rect == rect) return &c;
    return nullptr;
  }
  // An empty string stands for no picture at that place, which lets a test check for absence as
  // well.
  std::string TextureAt(Rect rect) const {
    const pw::DrawCmd* c = Draw(pw::DrawCmd::Op::Texture, rect);
    return c ? c->texture : std::string();
  }
  // The fill draw of an outlined label, after checking its four outline copies.
  pw::DrawCmd Outlined(const std::string& text, float thickness, Color outline) {
    auto draws = Labels(text);
    EXPECT_EQ(draws.size(), 5u) << text;
    // EXPECT_EQ does not end the function, so this return keeps the indexing below within the list
    // when the label is missing or drawn without an outline.
    if (draws.size() != 5) return {};
    // The first copy lies to the left of the fill by the thickness and the fourth lies below it by
    // the same amount. The fill comes last, so it covers the copies.
    EXPECT_NEAR(draws[4].rect.x - draws[0].rect.x, thickness, 1e-4) << text;
    EXPECT_NEAR(draws[3].rect.y - draws[4].rect.y, thickness, 1e-4) << text;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(draws[i].color, outline) << text;
    return draws[4];
  }
  FurSelectorScript& Selector() { return *World().Find("FurSelector")->Get<FurSelectorScript>(); }
  // The squares fill the bottom corners: 900 + 180 = 1080 and 1740 + 180 = 1920. Their centres,
  // (90, 990) and (1830, 990), are where the tests tap.
  static constexpr Rect kLeftSquare{0, 900, 180, 180};
  static constexpr Rect kRightSquare{1740, 900, 180, 180};
};

// The text rows are 154 high, which is 1080 / 7 rounded down, and start at multiples of it: 0,
// 154, 5 * 154 = 770 and 6 * 154 = 924. A change of the row height therefore moves nearly all the
// numbers here.
TEST_F(TitleScreenTest, TheLayoutOnAFullHdScreen) {
  Title();
  auto version = Labels(std::string("V1.0 (1)") + GUI_Start::kCredits);
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].rect, (Rect{0, 0, 1920, 154}));
  EXPECT_EQ(version[0].size, 32);
  EXPECT_EQ(version[0].color, Color::White());
  // The credits are joined straight onto the version text, so they must bring their own space.
  // They must also hold a line break.
  EXPECT_EQ(GUI_Start::kCredits[0], ' ');
  EXPECT_NE(std::string(GUI_Start::kCredits).find('\n'), std::string::npos);

  // The outline is 4 % of the text size: 144 * 0.04 = 5.76 here and 72 * 0.04 = 2.88 for the call
  // to action.
  auto title = Outlined("PURRWAGON", 5.76f, Color::Red());
  EXPECT_EQ(title.rect, (Rect{0, 154, 1920, 154}));
  EXPECT_EQ(title.size, 144);
  EXPECT_EQ(title.color, Color::Yellow());
  auto play = Outlined("PRESS SPACE TO PLAY", 2.88f, Color::Red());  // nothing touched yet
  EXPECT_EQ(play.rect, (Rect{0, 770, 1920, 154}));
  EXPECT_EQ(play.size, 72);
  EXPECT_EQ(play.color, Color::Yellow());
  EXPECT_TRUE(Labels("WATCH AD TO UNLOCK").empty());

  EXPECT_EQ(TextureAt({690, 962, 540, 77}), "furbar");
  // The button lies exactly on the picture and has no text of its own. The fur's name and the
  // arrows are separate labels.
  const pw::DrawCmd* furButton = Draw(pw::DrawCmd::Op::Button, {690, 962, 540, 77});
  ASSERT_NE(furButton, nullptr);
  EXPECT_EQ(furButton->text, "");
  // The arrows are one label with 35 spaces between them, centred in the same rectangle as the
  // name, so they stay in place however long the name is.
  for (const std::string& text : {std::string("BROWNY"), "<" + std::string(35, ' ') + ">"}) {
    auto label = Labels(text);
    ASSERT_EQ(label.size(), 1u) << text;
    EXPECT_EQ(label[0].rect, (Rect{0, 924, 1920, 154}));
    EXPECT_EQ(label[0].size, 48);
    EXPECT_EQ(label[0].align, pw::TextAlign::Center);
  }
  EXPECT_EQ(TextureAt(kLeftSquare), "lefthanded");
  EXPECT_EQ(TextureAt(kRightSquare), "leaderboard");
  EXPECT_NE(Draw(pw::DrawCmd::Op::Button, kLeftSquare), nullptr);
  EXPECT_NE(Draw(pw::DrawCmd::Op::Button, kRightSquare), nullptr);
}

TEST_F(TitleScreenTest, ALockedFurAsksForTheVideoInWhiteOnBlack) {
  Title(1);
  auto watch = Outlined("WATCH AD TO UNLOCK", 2.88f, Color::Black());
  EXPECT_EQ(watch.color, Color::White());
  EXPECT_EQ(watch.rect.y, 770.0f);
  EXPECT_TRUE(Labels("PRESS SPACE TO PLAY").empty());
  EXPECT_EQ(Labels("BLACKY").size(), 1u);
  // The flag is read anew for each frame's GUI, so the call to action changes without reloading
  // the scene.
  Selector().AllFursUnlocked = true;
  Frame();
  EXPECT_EQ(Labels("PRESS SPACE TO PLAY").size(), 5u);
  EXPECT_TRUE(Labels("WATCH AD TO UNLOCK").empty());
}

TEST_F(TitleScreenTest, TheLayoutButtonSwitchesOncePerClick) {
  Title();
  Tap(90, 990);
  EXPECT_EQ(World().Prefs().GetInt("LeftHanded"), 1);
  // The button lies below the start zone, so the same click must not start a game as well.
  EXPECT_EQ(PlayLoads(), 0);
  Frame();  // the picture is drawn before the button that switched it
  EXPECT_EQ(TextureAt(kLeftSquare), "righthanded");
  Tap(90, 990);
  Frame();
  EXPECT_EQ(World().Prefs().GetInt("LeftHanded"), 0);
  EXPECT_EQ(TextureAt(kLeftSquare), "lefthanded");
}

// Only 0 and 1 are known layouts. With 5 the button is still drawn, but a click must leave the
// stored value as it is and not turn it into one of the two.
TEST_F(TitleScreenTest, AnOddStoredLayoutShowsNoPictureAndIgnoresClicks) {
  World().Prefs().SetInt("LeftHanded", 5);
  Title();
  EXPECT_EQ(TextureAt(kLeftSquare), "");
  EXPECT_NE(Draw(pw::DrawCmd::Op::Button, kLeftSquare), nullptr);
  Tap(90, 990);
  EXPECT_EQ(World().Prefs().GetInt("LeftHanded"), 5);
  EXPECT_EQ(TextureAt(kLeftSquare), "");
}

struct ZoneCase {
  const char* name;
  std::vector<pw::Vec2> fingers;  // GUI pixels, all going down in the same frame
  pw::Key key;                    // pressed in that frame too (Unknown: none)
  // A tap and a key in the same frame each count, which gives 2. Two fingers going down together
  // give 0.
  int starts;                     // start-game steps expected
};

class TitleZoneTest : public TitleScreenTest, public ::testing::WithParamInterface<ZoneCase> {
 protected:
  // Nothing is released and only one frame runs, so the tests count what the pressing frame itself
  // caused. The index serves as the finger's id, and an empty list leaves only the key.
  void Act(const ZoneCase& c) {
    for (size_t i = 0; i < c.fingers.size(); ++i)
      World().Input().TouchDown(static_cast<int>(i), c.fingers[i].x, c.fingers[i].y);
    if (c.key != pw::Key::Unknown) World().Input().KeyDown(c.key);
    Frame();
  }
};

// The edge is exact: a finger at GUI y 899 has touch y 181, which is above 180 and starts a game,
// while 900 gives 180 and does not.
TEST_P(TitleZoneTest, AUsableFurStartsAGameWithTheOverlay) {
  const ZoneCase c = GetParam();
  Title();
  Act(c);
  EXPECT_EQ(PlayLoads(), c.starts);
  EXPECT_EQ(VideoRequests(), 0);
  EXPECT_EQ(GUI_Info::ShowInfo, c.starts > 0);
}

// Uses the same table as the usable fur: each step that would start a game must become one video
// request, so a tap together with Space asks twice.
TEST_P(TitleZoneTest, ALockedFurAsksForTheVideoAndStays) {
  const ZoneCase c = GetParam();
  Title(3);
  Act(c);
  EXPECT_EQ(VideoRequests(), c.starts);
  EXPECT_EQ(PlayLoads(), 0);
  EXPECT_FALSE(GUI_Info::ShowInfo);
  // A wrongly requested scene would become active by the next frame, so one is run before looking.
  Frame();
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
}

// Touch y (origin bottom-left) = 1080 - GUI y; the start zone is touch y > 180.
INSTANTIATE_TEST_SUITE_P(
    Zones, TitleZoneTest,
    ::testing::Values(ZoneCase{"Centre", {{960, 540}}, pw::Key::Unknown, 1},
                      ZoneCase{"JustAboveTheBand", {{960, 899}}, pw::Key::Unknown, 1},
                      ZoneCase{"OnTheBandsEdge", {{960, 900}}, pw::Key::Unknown, 0},
                      ZoneCase{"InTheBand", {{960, 1000}}, pw::Key::Unknown, 0},
                      ZoneCase{"LeftSquare", {{90, 990}}, pw::Key::Unknown, 0},
                      ZoneCase{"RightSquare", {{1830, 990}}, pw::Key::Unknown, 0},
                      ZoneCase{"TwoFingers", {{600, 400}, {1300, 400}}, pw::Key::Unknown, 0},
                      ZoneCase{"Space", {}, pw::Key::Space, 1},
                      ZoneCase{"Return", {}, pw::Key::Return, 1},
                      ZoneCase{"TapAndSpace", {{960, 540}}, pw::Key::Space, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The finger lands in the band and slides up into the start zone. Only a finger that goes down
// inside the zone starts a game, so neither the move nor holding it there may count.
TEST_F(TitleScreenTest, AFingerAlreadyDownDoesNotStartAGame) {
  Title();
  World().Input().TouchDown(0, 960, 1000);
  Frame();
  World().Input().TouchMove(0, 960, 400);
  Frame();
  Frame();
  EXPECT_EQ(PlayLoads(), 0);
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
}

// A tap right of x = 960 goes to the next fur and one to the left goes to the previous. From 1,
// two taps at 800 lead to 0 and then round to 10, the last fur.
TEST_F(TitleScreenTest, TheFurBarBrowsesByTheHalfOfTheScreen) {
  Title();
  Tap(1100, 1000);
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), 1);
  Frame();  // the name is drawn before the button that changed it
  EXPECT_EQ(Labels("BLACKY").size(), 1u);
  Tap(800, 1000);
  Tap(800, 1000);
  Frame();
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), 10);
  EXPECT_EQ(Labels("LEOPARD").size(), 1u);
  World().Events().Clear();
  // The middle belongs to neither half, so the fur stays the same although the bar is hit.
  Tap(960, 1000);  // exactly W div 2
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), 10);
  EXPECT_EQ(PlayLoads(), 0);
}

// The fur bar (690, 962, 540, 77) is the only place a tap browses; the start zone above the band
// (GUI y < 900) never reaches it.
struct BarTapCase {
  const char* name;
  pw::Vec2 at;  // GUI pixels
  int fur;      // selected afterwards (from fur 1, locked)
  int starts;   // start-game steps (a locked fur: video requests)
};

class FurBarTapTest : public TitleScreenTest, public ::testing::WithParamInterface<BarTapCase> {};

TEST_P(FurBarTapTest, OnlyTheBarAsDrawnBrowses) {
  const BarTapCase c = GetParam();
  // A skipped video leaves the locked fur selected, so only the taps change the selection.
  World().SetAds(std::make_unique<pw::LocalAds>(World(), pw::LocalAds::Outcome::Skip));
  Title(1);
  Frames(70);  // its advert has loaded
  World().Input().TouchDown(0, c.at.x, c.at.y);
  Frame();
  // Requests are read after the press and again after the release, and the two are added, so it
  // does not matter which frame a request falls in.
  int starts = VideoRequests();
  World().Input().TouchUp(0, c.at.x, c.at.y);
  Frame();
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), c.fur);
  EXPECT_EQ(starts + VideoRequests(), c.starts);
  EXPECT_EQ(PlayLoads(), 0);
}

// The bar covers y from 962 up to 1039 and x from 690 to 1230. So 1038 still hits it, while 961
// and x = 1500 miss. At y = 880 the touch y is 200, which lies in the start zone and asks for the
// video.
INSTANTIATE_TEST_SUITE_P(Taps, FurBarTapTest,
                         ::testing::Values(BarTapCase{"UpperEdgeRight", {1100, 962}, 2, 0},
                                           BarTapCase{"UpperEdgeLeft", {800, 962}, 0, 0},
                                           BarTapCase{"LowerEdge", {1100, 1038}, 2, 0},
                                           BarTapCase{"JustAboveTheBar", {1100, 961}, 1, 0},
                                           BarTapCase{"BesideTheBar", {1500, 1000}, 1, 0},
                                           BarTapCase{"AboveTheBand", {1100, 880}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreenTest, TheLeaderboardButtonOpensTheLeaderboard) {
  // The local service takes the place of the leaderboard, so opening it can be seen as an event
  // and an open overlay.
  World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester"));
  Title();
  Tap(1830, 990);
  EXPECT_EQ(World().Events().Count("games", "action", pw::Json("show")), 1);
  EXPECT_TRUE(World().OverlayOpen());
  EXPECT_EQ(PlayLoads(), 0);
}

TEST_F(TitleScreenTest, EscapeAsksToQuit) {
  Title();
  EXPECT_FALSE(World().QuitRequested());
  Press(pw::Key::Escape);
  // Only the request is checked: the world notes it and leaves the closing to whoever runs it.
  EXPECT_TRUE(World().QuitRequested());
  EXPECT_EQ(PlayLoads(), 0);
}

// [SECTION] keys and the player's device

struct BrowseKeyCase {
  const char* name;
  pw::Key key;
  pw::InputDevice from;
  int fur;  // selected afterwards, from fur 0
};

class TitleBrowseKeyTest : public TitleScreenTest,
                           public ::testing::WithParamInterface<BrowseKeyCase> {};

// The label is compared with the selector's own text, so the cases need no names. It is read a
// frame after the key, when the new name is sure to have been drawn.
TEST_P(TitleBrowseKeyTest, ArrowsAndADBrowseTheFurs) {
  const BrowseKeyCase c = GetParam();
  Title();
  World().Input().KeyDown(c.key, c.from);
  Frame();
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), c.fur);
  EXPECT_EQ(PlayLoads(), 0);
  Frame();
  EXPECT_EQ(Labels(FurSelectorScript::FurSelectorBtnString).size(), 1u);
}

// Left from fur 0 goes round to 10. Up stands for a key the selector does not answer, so the fur
// stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, TitleBrowseKeyTest,
    ::testing::Values(BrowseKeyCase{"Right", pw::Key::Right, pw::InputDevice::Keyboard, 1},
                      BrowseKeyCase{"D", pw::Key::D, pw::InputDevice::Keyboard, 1},
                      BrowseKeyCase{"Left", pw::Key::Left, pw::InputDevice::Keyboard, 10},
                      BrowseKeyCase{"A", pw::Key::A, pw::InputDevice::Keyboard, 10},
                      BrowseKeyCase{"DPadRight", pw::Key::Right, pw::InputDevice::Gamepad, 1},
                      BrowseKeyCase{"Up", pw::Key::Up, pw::InputDevice::Keyboard, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreenTest, BrowsingToALockedFurAndBackLetsSpaceStart) {
  Title();
  Press(pw::Key::Right);
  Frame();
  EXPECT_EQ(Labels("WATCH AD TO UNLOCK").size(), 5u);
  Press(pw::Key::Left);
  // Space comes straight after the step back, so the usable fur must count at once and no video
  // may be asked for.
  Press(pw::Key::Space);
  EXPECT_EQ(PlayLoads(), 1);
  EXPECT_EQ(VideoRequests(), 0);
  EXPECT_TRUE(GUI_Info::ShowInfo);
}

TEST_F(TitleScreenTest, LOpensTheLeaderboard) {
  World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester"));
  Title();
  Press(pw::Key::L);
  EXPECT_EQ(World().Events().Count("games", "action", pw::Json("show")), 1);
  EXPECT_TRUE(World().OverlayOpen());
  EXPECT_EQ(PlayLoads(), 0);
}

struct PromptCase {
  const char* name;
  bool touchMode;               // --touch
  pw::InputDevice lastPressed;  // what the player used last (Keyboard with no press: none)
  bool press;
  const char* prompt;
};

// Does not use the title fixture, because touch mode is part of the configuration and differs from
// case to case, so each test has to build its own world.
class TitlePromptTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(TitlePromptTest, TheCallToActionSpeaksOfTheDeviceInHand) {
  const PromptCase c = GetParam();
  pw::Log log;
  log.SetEcho(false);
  pw::Database db = pw::Database::InMemory(log);
  pw::World::Config config;
  config.touchMode = c.touchMode;
  // Declared after the database and the log, so it is destroyed before them.
  pw::World world(config, db, log);
  pw::testing::FailOnUnhandledMessages(world);
  RegisterGame(world);
  GUI_Info::ShowInfo = false;
  world.LoadSceneNow(kTitle);
  world.Frame(1.0f / 60);
  // A key nothing on the title answers, or a finger down and up in the bottom band's middle.
  if (c.press && c.lastPressed == pw::InputDevice::Touch) {
    // At (400, 1000) the finger is right of the layout square, which ends at 180, and left of the
    // fur bar, which begins at 690. It is below the start zone too, so only the device in use
    // changes.
    world.Input().TouchDown(0, 400, 1000);
    world.Frame(1.0f / 60);
    world.Input().TouchUp(0, 400, 1000);
  } else if (c.press) {
    world.Input().KeyDown(pw::Key::Up, c.lastPressed);
  }
  // Draws the prompt after the press. Where a finger was used, this frame also sees it lifted.
  world.Frame(1.0f / 60);
  int drawn = 0;
  for (const auto& cmd : world.LastGui().DrawList()) drawn += cmd.text == c.prompt;
  EXPECT_EQ(drawn, 5) << c.prompt;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, TitlePromptTest,
    ::testing::Values(
        PromptCase{"KeyboardByDefault", false, pw::InputDevice::Keyboard, false,
                   "PRESS SPACE TO PLAY"},
        PromptCase{"TouchModeAtLaunch", true, pw::InputDevice::Keyboard, false, "TAP TO PLAY"},
        PromptCase{"AfterATap", false, pw::InputDevice::Touch, true, "TAP TO PLAY"},
        PromptCase{"AKeyAfterTouchMode", true, pw::InputDevice::Keyboard, true,
                   "PRESS SPACE TO PLAY"},
        PromptCase{"AGamepadButton", false, pw::InputDevice::Gamepad, true, "PRESS A TO PLAY"}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] no video to unlock a fur

struct NoVideoCase {
  const char* name;
  bool client;  // an advertising client is installed
  pw::LocalAds::Outcome outcome;
  // When false, the locked fur stays selected and the screen still asks for the video.
  bool offered;  // the last unlocked fur is offered and the screen says why
};

class TitleNoVideoTest : public TitleScreenTest, public ::testing::WithParamInterface<NoVideoCase> {
 protected:
  bool SaysNoVideo() const { return Labels(GUI_Start::kNoVideo).size() == 5; }
};

TEST_P(TitleNoVideoTest, NoVideoOffersTheLastUnlockedFur) {
  const NoVideoCase c = GetParam();
  if (c.client) World().SetAds(std::make_unique<pw::LocalAds>(World(), c.outcome));
  // Fur 2 is unlocked in the preferences before the title loads. That makes it the fur to fall
  // back to from the locked fur 5.
  World().Prefs().SetInt("Fur2Unlocked", 1);
  Title(5);
  Frames(70);  // an advert could have loaded by now
  Press(pw::Key::Space);
  EXPECT_EQ(VideoRequests(), 1);
  // Gives the outcome time to come back and the new selection time to be drawn.
  Frames(2);
  EXPECT_EQ(World().Prefs().GetInt("SelectedFur"), c.offered ? 2 : 5);
  EXPECT_EQ(SaysNoVideo(), c.offered);
  EXPECT_EQ(Labels("PRESS SPACE TO PLAY").size(), c.offered ? 5u : 0u);
  EXPECT_EQ(Labels("WATCH AD TO UNLOCK").size(), c.offered ? 0u : 5u);
  if (!c.offered) return;
  EXPECT_EQ(Labels("SNOWY").size(), 1u);
  // The notice's time in frames at 60 a second, plus one to be past its end.
  Frames(static_cast<int>(GUI_Start::kNoVideoSeconds * 60) + 1);
  EXPECT_FALSE(SaysNoVideo());
  Press(pw::Key::Space);  // the offered fur plays
  EXPECT_EQ(PlayLoads(), 1);
}

// Without a client the outcome is not used, so the first case's Fail has no effect. Only a skip by
// the player keeps fur 5, since there was a video to watch.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TitleNoVideoTest,
    ::testing::Values(NoVideoCase{"NoClient", false, pw::LocalAds::Outcome::Fail, true},
                      NoVideoCase{"Fails", true, pw::LocalAds::Outcome::Fail, true},
                      NoVideoCase{"NeverReady", true, pw::LocalAds::Outcome::Unready, true},
                      NoVideoCase{"SkippedByThePlayer", true, pw::LocalAds::Outcome::Skip, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
