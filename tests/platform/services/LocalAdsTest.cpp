// The local advertising client: readiness, one result per show, the advert on screen, and the
// automation outcomes.
#include "platform/services/LocalAds.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/gui/OverlayLook.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

// Sixty of these steps make one second, so a frame count divided by sixty is the game time a test
// has run.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

class LocalAdsTest : public ::testing::Test {
 public:
  // Puts a new world in place of the last one, so a derived fixture can build with another
  // outcome. The raw pointer is taken before the move, because the world owns the client from then
  // on and the local pointer is empty.
  void Build(LocalAds::Outcome outcome = LocalAds::Outcome::Interactive) {
    log.SetEcho(false);
    world = std::make_unique<World>(World::Config{}, db, log);
    auto client = std::make_unique<LocalAds>(*world, outcome);
    ads = client.get();
    world->SetAds(std::move(client));
  }
  void SetUp() override { Build(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kDt);
  }
  // Initialises and waits until the first advert has loaded.
  void Ready(bool testMode = true) {
    // The advert needs sixty frames to load, and exactly sixty are run here, so a show straight
    // after this call can succeed.
    ads->Initialize("1234567", testMode);
    Frames(kFramesPerSecond);
  }
  // Press and release fall in separate frames, so one tap costs two frames of advert time.
  void Tap(float x, float y) {
    world->Input().TouchDown(0, x, y);
    Frames(1);
    world->Input().TouchUp(0, x, y);
    Frames(1);
  }
  void TapClose() {
    // Asks the client for the button's place instead of fixing numbers here, so the tap follows a
    // change of layout. The size is that of the screen the cover is expected to fill.
    Rect b = LocalAds::CloseButton(1920, 1080);
    Tap(b.x + b.width / 2, b.y + b.height / 2);
  }
  void PressEscape() {
    world->Input().KeyDown(Key::Escape);
    Frames(1);
    // The release comes after the frame that saw the press, so only one frame passes here. Tests
    // that count frames after closing an advert depend on that.
    world->Input().KeyUp(Key::Escape);
  }
  // Every callback made here appends to the same list, so results from several shows stand in the
  // order they were delivered.
  auto Collect() {
    return [this](AdResult r) { results.push_back(r); };
  }
  // Matches the string against both text and texture, so labels are found by wording and pictures
  // or buttons by image name. Gives the first match or null. The pointer leads into the latest
  // frame's list, so use it before running another frame.
  const DrawCmd* Find(DrawCmd::Op op, const std::string& text) const {
    for (auto& c : world->LastGui().DrawList())
      if (c.op == op && (c.text == text || c.texture == text)) return &c;
    return nullptr;
  }

  // The order of these members matters: the database is made with the log and the world uses both,
  // so the world must be declared after them to be destroyed before them.
  Log log;
  Database db = Database::InMemory(log);
  std::unique_ptr<World> world;
  // Not owned: it points at the client inside the world and is stale once that world is reset.
  LocalAds* ads = nullptr;
  std::vector<AdResult> results;
};

TEST_F(LocalAdsTest, ResultNamesAndOutcomeNames) {
  EXPECT_STREQ(AdResultName(AdResult::Failed), "failed");
  EXPECT_STREQ(AdResultName(AdResult::Skipped), "skipped");
  EXPECT_STREQ(AdResultName(AdResult::Finished), "finished");
  LocalAds::Outcome o{};
  EXPECT_TRUE(LocalAds::ParseOutcome("unready", &o));
  EXPECT_EQ(o, LocalAds::Outcome::Unready);
  // The text must match in case too: the enumerator is spelled this way in C++, yet the capital
  // letter makes the parse fail.
  EXPECT_FALSE(LocalAds::ParseOutcome("Finish", &o));
}

TEST_F(LocalAdsTest, ReadyOneSecondAfterInitialisationAndAfterEachAdvertCloses) {
  EXPECT_FALSE(ads->IsReady());
  ads->Initialize("1234567", true);
  EXPECT_TRUE(ads->IsInitialized());
  // Stopping one frame short and then adding one pins the loading time to exactly sixty frames.
  Frames(kFramesPerSecond - 1);
  EXPECT_FALSE(ads->IsReady()) << "ready before a second had passed";
  Frames(1);
  EXPECT_TRUE(ads->IsReady());
  for (const char* p :
       {"GameOverAndroid", "GameOver3Android", "GameOver5Android", "GameOver6Android",
        "GameOver10Android", "GameOver12Android", "rewardedVideoAndroid", "UnlockFurAndroid"})
    EXPECT_TRUE(ads->IsReady(p)) << p;
  EXPECT_FALSE(ads->IsReady("NoSuchPlacement"));
  EXPECT_FALSE(ads->IsReady("gameoverandroid"));

  ads->Initialize("1234567", true);  // every visit to the title scene does this
  EXPECT_TRUE(ads->IsReady()) << "initialising again must not throw the loaded advert away";

  ads->Show("GameOverAndroid");
  EXPECT_FALSE(ads->IsReady()) << "the advert on screen is used up";
  // The advert closes within the single frame run here, so the next load is counted from its end:
  // 59 frames are too few and the 60th makes it ready.
  PressEscape();
  EXPECT_FALSE(ads->Showing());
  Frames(kFramesPerSecond - 1);
  EXPECT_FALSE(ads->IsReady());
  Frames(1);
  EXPECT_TRUE(ads->IsReady());
  // One event for the first load and one for the reload after closing. The second Initialize must
  // not add a third.
  EXPECT_EQ(world->Events().Count("ad", "action", "ready"), 2);
}

TEST_F(LocalAdsTest, ReadinessWaitsWhileAnotherOverlayPausesTheGame) {
  // Draws and does nothing. Being open is enough to pause the game, which separates the effect of
  // the pause from anything an advert does.
  struct Cover final : Overlay {
    bool open = true;
    bool Open() const override { return open; }
    void Update(World&, float) override {}
    void Draw(Gui&) override {}
  } cover;
  world->AddOverlay(&cover);
  ads->Initialize("1234567", true);
  // Twice the loading time, so a client that kept counting during the pause would be ready by now.
  Frames(2 * kFramesPerSecond);
  EXPECT_FALSE(ads->IsReady()) << "loaded while the game was paused";
  cover.open = false;
  // The extra frame leaves room for the one in which the pause is lifted.
  Frames(kFramesPerSecond + 1);
  EXPECT_TRUE(ads->IsReady());
  world.reset();  // before the cover it points to
}

// One row of the table at the end of this suite. The action is a plain function pointer, so it can
// capture nothing and gets the fixture as its argument.
struct OutcomeCase {
  const char* name;
  LocalAds::Outcome outcome;
  void (*act)(LocalAdsTest&);  // what the player does while the advert shows
  AdResult expected;
  // True for the interactive rows; the automated outcomes answer without opening an overlay.
  bool drawn;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
  *os << c.name;
}

class AdOutcomeTest : public LocalAdsTest, public ::testing::WithParamInterface<OutcomeCase> {
 public:
  // Replaces the base version, so the world is built once and with the row's outcome.
  void SetUp() override { Build(GetParam().outcome); }
};

TEST_P(AdOutcomeTest, DeliversExactlyTheExpectedResultOnce) {
  const OutcomeCase& c = GetParam();
  Ready();
  ads->Show("rewardedVideoAndroid", Collect());
  EXPECT_TRUE(results.empty()) << "a result arrived inside Show";
  EXPECT_EQ(world->OverlayOpen(), c.drawn);
  if (c.drawn) {
    // The draw list is filled by a frame, so the cover can be looked for only after one has run.
    Frames(1);
    EXPECT_NE(Find(DrawCmd::Op::Texture, "ui_cover"), nullptr);
  }
  c.act(*this);
  // Eight seconds outlast the five-second advert by three, so a second, late result would be
  // caught by the size check as well.
  Frames(8 * kFramesPerSecond);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], c.expected);
  EXPECT_FALSE(world->OverlayOpen());
  EXPECT_EQ(world->Events().Count("ad", "result", AdResultName(c.expected)), 1);
  EXPECT_EQ(world->Events().Count("ad", "placement", "rewardedVideoAndroid"), 2);  // show, result
}

// Does nothing on purpose: the eight seconds the test runs afterwards let the advert play out.
void Watch(LocalAdsTest&) {}
void Escape(LocalAdsTest& t) {
  t.PressEscape();
}
void TapX(LocalAdsTest& t) {
  t.TapClose();
}

using O = LocalAds::Outcome;
// The AutoFinish row presses Escape although no advert is drawn, to show that the key cannot turn
// a finished result into a skipped one. Row names become test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AdOutcomeTest,
    ::testing::Values(OutcomeCase{"WatchedToTheEnd", O::Interactive, Watch, AdResult::Finished,
                                  true},
                      OutcomeCase{"EscapePressed", O::Interactive, Escape, AdResult::Skipped, true},
                      OutcomeCase{"CloseTapped", O::Interactive, TapX, AdResult::Skipped, true},
                      OutcomeCase{"AutoFinish", O::Finish, Escape, AdResult::Finished, false},
                      OutcomeCase{"AutoSkip", O::Skip, Watch, AdResult::Skipped, false},
                      OutcomeCase{"AutoFail", O::Fail, Watch, AdResult::Failed, false},
                      OutcomeCase{"NeverReady", O::Unready, Watch, AdResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalAdsTest, TheAdvertCountsDownFromFiveAndFinishesByItself) {
  Ready(/*testMode=*/true);
  ads->Show("GameOver3Android", Collect());
  Frames(1);
  EXPECT_NE(Find(DrawCmd::Op::Label, "TEST ADVERT"), nullptr);
  EXPECT_NE(Find(DrawCmd::Op::Label, "WATCH TO THE END FOR YOUR REWARD"), nullptr)
      << "a result is awaited";
  const DrawCmd* close = Find(DrawCmd::Op::Button, "ui_close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->rect, LocalAds::CloseButton(1920, 1080));
  // The first look is at frame 1 and the next ones at 61, 121, 181 and 241, each just inside its
  // second. The last pass ends at frame 301, past the 300 the advert lasts.
  for (const char* shown : {"5", "4", "3", "2", "1"}) {
    EXPECT_NE(Find(DrawCmd::Op::Label, shown), nullptr) << "countdown " << shown;
    Frames(kFramesPerSecond);
  }
  EXPECT_FALSE(ads->Showing()) << "still up after five seconds";
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

// The game's own GUI: a text in the middle of the screen, where the advert's texts are too.
class GameText final : public Component {
 public:
  // The label covers y 400 to 680 and so lies across the middle of a screen 1080 high.
  void OnGui(Gui& gui) override { gui.Label({0, 400, 1920, 280}, "GAME OVER", TextStyle{}); }
};

TEST_F(LocalAdsTest, TheAdvertHidesTheGameBeneathAndNamesNoPlacement) {
  world->CreateObject("Game").Add<GameText>();
  Ready(/*testMode=*/false);
  ads->Show("GameOverAndroid");
  Frames(1);
  const auto& list = world->LastGui().DrawList();
  // Gives the position of the first match, or the list's size when there is none, so "less than
  // the size" means "was drawn". A higher position is painted later and so lies on top.
  auto at = [&](DrawCmd::Op op, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].op == op && (list[i].text == name || list[i].texture == name)) return i;
    return list.size();
  };
  const size_t game = at(DrawCmd::Op::Label, "GAME OVER"),
               cover = at(DrawCmd::Op::Texture, "ui_cover");
  ASSERT_LT(game, list.size());
  ASSERT_LT(cover, list.size()) << "no cover over the game";
  EXPECT_GT(cover, game) << "the cover must be drawn after the game's GUI";
  EXPECT_EQ(list[cover].rect, (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(list[cover].tint, Color::White()) << "a tint would let the game show through";
  EXPECT_LT(at(DrawCmd::Op::Texture, "ui_panel"), at(DrawCmd::Op::Label, "ADVERT"));
  EXPECT_GT(at(DrawCmd::Op::Label, "ADVERT"), cover);
  EXPECT_LT(at(DrawCmd::Op::Label, "THE GAME GOES ON IN A MOMENT"), list.size())
      << "no result is awaited: a break, not a reward";
  for (const DrawCmd& c : list)
    EXPECT_EQ(c.text.find("Android"), std::string::npos)
        << "a placement name on screen: " << c.text;
  // The name is still in the trace.
  EXPECT_EQ(world->Events().Count("ad", "placement", "GameOverAndroid"), 1);
}

TEST_F(LocalAdsTest, TheBarFillsUpAsTheAdvertPlays) {
  Ready();
  ads->Show("GameOverAndroid");
  // A width of -1 means no bar was drawn, which the check that the start is at least 0 turns into
  // a failure.
  auto filled = [&] {
    float width = -1;
    for (const DrawCmd& c : world->LastGui().DrawList())
      if (c.texture == "white" && c.tint == overlay::kTitleColor) width = c.rect.width;
    return width;
  };
  Frames(1);
  const float start = filled();
  // For five seconds this is 150 frames, which makes 151 with the one before. The next run adds
  // 148 and stops at 299, the last frame with the advert still up. Half of 299 is 149.5, so the
  // middle reading is well within the 2% allowed.
  Frames(static_cast<int>(LocalAds::kAdvertSeconds / 2 * kFramesPerSecond));
  const float half = filled();
  Frames(static_cast<int>(LocalAds::kAdvertSeconds / 2 * kFramesPerSecond) - 2);
  const float end = filled();
  EXPECT_GE(start, 0);
  EXPECT_LT(start, half);
  EXPECT_LT(half, end);
  EXPECT_NEAR(half, end / 2, end * 0.02f);
}

TEST_F(LocalAdsTest, TheAdvertIsUpForFiveSecondsExactly) {
  Ready();
  ads->Show("GameOverAndroid", Collect());
  Frames(static_cast<int>(LocalAds::kAdvertSeconds) * kFramesPerSecond - 1);
  EXPECT_TRUE(ads->Showing());
  EXPECT_TRUE(results.empty());
  Frames(1);
  EXPECT_FALSE(ads->Showing());
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
}

TEST_F(LocalAdsTest, ATapOutsideTheCloseButtonKeepsTheAdvertUp) {
  Ready(/*testMode=*/false);
  ads->Show("GameOverAndroid", Collect());
  Tap(960, 540);
  Rect b = LocalAds::CloseButton(1920, 1080);
  world->Input().TouchDown(0, 960, 540);  // pressed elsewhere, released on the button
  Frames(1);
  // One unit inside the button's corner, so the release does hit it and only the place of the
  // press can keep the advert open.
  world->Input().TouchUp(0, b.x + 1, b.y + 1);
  Frames(1);
  EXPECT_TRUE(ads->Showing());
  EXPECT_EQ(Find(DrawCmd::Op::Label, "TEST ADVERT"), nullptr);
  EXPECT_TRUE(results.empty());
}

TEST_F(LocalAdsTest, ImpossibleShowsFailOnceEachWithTheNextFrame) {
  ads->Show("GameOverAndroid", Collect());  // not initialised
  ads->Initialize("1234567", true);
  ads->Show("GameOverAndroid", Collect());  // initialised, still loading
  Frames(kFramesPerSecond);
  ads->Show("NoSuchPlacement", Collect());
  // The unknown placement has failed too, but its result waits for the next frame like any other.
  EXPECT_EQ(results.size(), 2u) << "only the first two may have arrived by now";
  ads->Show("GameOverAndroid", Collect());   // this one shows
  ads->Show("GameOver3Android", Collect());  // another is up
  ads->Show("GameOver5Android");             // no callback: still one result event
  EXPECT_EQ(results.size(), 2u);
  Frames(1);
  // Two early shows, the unknown placement and the show made while another was up give four. The
  // fifth failure had no callback and appears in the events only.
  EXPECT_EQ(results, std::vector<AdResult>(4, AdResult::Failed));
  EXPECT_TRUE(ads->Showing());
  PressEscape();
  // A further second gives any repeated result time to arrive before the count is checked.
  Frames(kFramesPerSecond);
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results.back(), AdResult::Skipped);
  const EventLog& events = world->Events();
  EXPECT_EQ(events.Count("ad", "action", "show"), 6);
  EXPECT_EQ(events.Count("ad", "action", "result"), 6);
  EXPECT_EQ(events.Count("ad", "result", "failed"), 5);
  EXPECT_EQ(events.Count("ad", "action", "init"), 1);
}

TEST_F(LocalAdsTest, TheGameBeneathIsPausedWhileAnAdvertShows) {
  Ready();
  ads->Show("GameOverAndroid");
  double before = world->Time().time;
  Frames(kFramesPerSecond);
  // Exact equality is right here: a paused frame adds nothing to the clock, so there is no
  // rounding to allow for.
  EXPECT_EQ(world->Time().time, before);
  EXPECT_TRUE(world->OverlayOpen());
}

}  // namespace
}  // namespace pw
