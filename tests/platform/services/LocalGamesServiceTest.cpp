// The local games service on a real database file: sign-in, scores, ranks, the leaderboard
// screen, and results that only ever arrive with a later frame.
#include "platform/services/LocalGamesService.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/DatabaseFixture.hpp"
#include "platform/world/World.hpp"

namespace fs = std::filesystem;

namespace pw {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// Treated as an opaque key: the tests only pass it in and expect the same text back.
const std::string kBoard = "CgkI0pWc3e8UEAIQAQ";

// One run of the game for one profile: a world that owns its games service.
struct Session {
  // The service is given the world it will live in, so the world has to be built first, in the
  // initialiser list. A session must end before the database it was given, since both the world
  // and the service work on it.
  Session(Database& db, Log& log, const std::string& player, bool failSignIn = false)
      : world(World::Config{}, db, log) {
    auto service = std::make_unique<LocalGamesService>(world, db, player, failSignIn);
    // Taken before the move, after which the world is the owner.
    games = service.get();
    world.SetGames(std::move(service));
  }
  void Frame() { world.Frame(kDt); }
  // The answer comes with the next frame, so one is run before reading it. No answer at all counts
  // as a failed sign-in. The callback writes to a local variable, which is sound because it is
  // delivered before this returns.
  bool SignIn() {
    std::optional<bool> result;
    games->Authenticate([&](bool ok) { result = ok; });
    Frame();
    return result.value_or(false);
  }
  // Runs no frame and asks for no answer. The score is stored during the call all the same:
  // further down, a session reports and ends without a frame, and its score is still found.
  void Report(int64_t score, const std::string& board = kBoard) {
    games->ReportScore(score, board, nullptr);
  }
  // Runs one frame, so results still waiting from earlier calls are delivered here too.
  LeaderboardScores Load(const std::string& board = kBoard) {
    std::optional<LeaderboardScores> result;
    games->LoadPlayerCentredScores(board, [&](const LeaderboardScores& r) { result = r; });
    Frame();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that has one. The fallback below then stands for a load that never answered.
    EXPECT_TRUE(result.has_value());
    return result.value_or(LeaderboardScores{});
  }

  World world;
  // Points into the world above and is valid for as long as the session lives.
  LocalGamesService* games = nullptr;
};

class LocalGamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "pwgames-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer it is given, so the string must be writable and
    // holds the real directory name only after this call. Each test thereby gets a directory of
    // its own.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    log.SetEcho(false);
    db.emplace(Database::Open(dir.string(), log));
  }
  void TearDown() override {
    // Closes the database before its directory is deleted. Sessions made inside a test body have
    // ended by now.
    db.reset();
    fs::remove_all(dir);
  }

  fs::path dir;
  Log log;
  // Optional so that it can be opened after the directory exists, and opened again in the middle
  // of a test to imitate a restart.
  std::optional<Database> db;
};

TEST_F(LocalGamesServiceTest, ReportThenLoadGivesThePlayersBest) {
  Session s(*db, log, "tabby");
  s.games->Activate();
  ASSERT_TRUE(s.SignIn());
  EXPECT_TRUE(s.games->Authenticated());
  std::vector<bool> reported;
  // The best score is in the middle, so keeping the first or the last report would give the wrong
  // answer.
  for (int64_t score : {12, 1234, 7})
    s.games->ReportScore(score, kBoard, [&](bool ok) { reported.push_back(ok); });
  // Higher than any score on the main board: it would show up as the best if boards were mixed.
  s.Report(5000, "another-board");
  s.Frame();
  EXPECT_EQ(reported, (std::vector<bool>{true, true, true}));

  LeaderboardScores r = s.Load();
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.leaderboardId, kBoard);
  ASSERT_TRUE(r.hasPlayerEntry);
  EXPECT_EQ(r.playerEntry.value, 1234);
  EXPECT_EQ(r.playerEntry.formattedValue, "1234");  // the game parses it as an integer
  EXPECT_EQ(r.playerEntry.rank, 1);
  EXPECT_EQ(r.playerEntry.userName, "tabby");
  EXPECT_EQ(r.playerEntry.userId, s.games->PlayerId());

  // A board without scores is a successful load with no entry, which differs from the invalid
  // result given without a sign-in.
  LeaderboardScores empty = s.Load("never-played");
  EXPECT_TRUE(empty.valid);
  EXPECT_FALSE(empty.hasPlayerEntry);
}

TEST_F(LocalGamesServiceTest, RanksAreAmongAllPlayersBestsAndSurviveARestart) {
  {
    Session alice(*db, log, "alice");
    ASSERT_TRUE(alice.SignIn());
    alice.Report(50);
    // A lower score after a better one must leave alice's best at 50.
    alice.Report(20);
  }
  {
    Session bob(*db, log, "bob");
    ASSERT_TRUE(bob.SignIn());
    bob.Report(80);
    EXPECT_EQ(bob.Load().playerEntry.rank, 1);
  }
  {
    Session carol(*db, log, "carol");
    ASSERT_TRUE(carol.SignIn());
    carol.Report(50);  // ties alice, who got there first
  }
  // The argument is evaluated first, so the file is opened anew before the old connection is
  // dropped. The three sessions are in blocks of their own so that none still uses that old
  // connection.
  db.emplace(Database::Open(dir.string(), log));  // a new run of the game
  Session alice(*db, log, "alice");
  ASSERT_TRUE(alice.SignIn());
  LeaderboardScores r = alice.Load();
  EXPECT_EQ(r.playerEntry.value, 50);
  // Only bob's 80 is better than 50, so alice is second, and carol's equal score does not push her
  // down.
  EXPECT_EQ(r.playerEntry.rank, 2);

  LeaderboardTable table = alice.games->TopScores(kBoard);
  ASSERT_EQ(table.top.size(), 3u);
  std::vector<std::pair<int, std::string>> order;
  for (auto& row : table.top) order.emplace_back(row.rank, row.name);
  // Equal scores share a rank, and within it the player who reached the score first is listed
  // first.
  EXPECT_EQ(order,
            (std::vector<std::pair<int, std::string>>{{1, "bob"}, {2, "alice"}, {2, "carol"}}));
  ASSERT_TRUE(table.hasPlayer);
  EXPECT_EQ(table.player.name, "alice");
}

// The file breaks under the running game (a failing disk): the report that meets the damage
// has the file repaired and is stored in the fresh one, beside every score it held.
TEST_F(LocalGamesServiceTest, AReportThatMeetsADamagedFileIsStoredInTheRepairedOne) {
  Session s(*db, log, "tabby");
  ASSERT_TRUE(s.SignIn());
  s.Report(50);
  const std::string path = db->Path();
  // The damage is done to the file itself, behind the back of the open connection. The change
  // counter is raised afterwards so that the connection reads the file again and does not go on
  // with pages it remembers.
  testing::ZeroPage(path, testing::RootPage(path, "scores_by_board"));
  testing::BumpChangeCounter(path);
  std::optional<bool> ok;
  // Higher than the 50 stored before, so a best of 60 proves that this very report reached the
  // repaired file.
  s.games->ReportScore(60, kBoard, [&](bool success) { ok = success; });
  s.Frame();
  EXPECT_EQ(ok, true);
  EXPECT_EQ(db->Repairs(), 1);
  EXPECT_EQ(s.Load().playerEntry.value, 60);
  // A single row: the repair must not leave tabby listed twice.
  EXPECT_EQ(s.games->TopScores(kBoard).top.size(), 1u);
  EXPECT_EQ(testing::IntegrityOf(path), "ok");
  // The broken file is kept under a new name beside the repaired one.
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
}

TEST_F(LocalGamesServiceTest, WithoutASignInReportsFailAndLoadsAreInvalid) {
  // Both passes use a service whose sign-in fails; they differ in whether it is tried at all, and
  // the outcome must be the same.
  for (bool tryToSignIn : {false, true}) {
    SCOPED_TRACE(tryToSignIn ? "sign-in fails" : "never signed in");
    Session s(*db, log, "tabby", /*failSignIn=*/true);
    if (tryToSignIn) {
      EXPECT_FALSE(s.SignIn());
    }
    EXPECT_FALSE(s.games->Authenticated());
    std::optional<bool> reported;
    s.games->ReportScore(99, kBoard, [&](bool ok) { reported = ok; });
    s.Frame();
    EXPECT_EQ(reported, false);
    LeaderboardScores r = s.Load();
    EXPECT_FALSE(r.valid);
    EXPECT_FALSE(r.hasPlayerEntry);
    EXPECT_TRUE(s.games->TopScores(kBoard).top.empty()) << "a score was stored without a player";
    // The report fails in both passes and the sign-in adds a second failure when tried. The
    // invalid load is not counted among them.
    EXPECT_EQ(s.world.Events().Count("games", "success", false), tryToSignIn ? 2 : 1);
  }
}

TEST_F(LocalGamesServiceTest, ResultsArriveWithTheNextFrameNeverInsideTheCall) {
  Session s(*db, log, "tabby");
  std::vector<std::string> arrived;
  s.games->Authenticate([&](bool) { arrived.push_back("signin"); });
  EXPECT_TRUE(arrived.empty());
  s.Frame();
  EXPECT_EQ(arrived, std::vector<std::string>{"signin"});

  s.games->ReportScore(3, kBoard, [&](bool) { arrived.push_back("report"); });
  // Asked for before any frame has delivered the report's result, so it shows that the score is
  // readable at once although the answer is still waiting.
  s.games->LoadPlayerCentredScores(kBoard, [&](const LeaderboardScores& r) {
    EXPECT_EQ(r.playerEntry.value, 3) << "the load must see the report made before it";
    arrived.push_back("load");
  });
  EXPECT_EQ(arrived.size(), 1u);
  // This frame delivers both results in the order of the calls. The one after it would reveal a
  // result delivered twice.
  s.Frame();
  s.Frame();  // and each arrives once
  EXPECT_EQ(arrived, (std::vector<std::string>{"signin", "report", "load"}));
}

TEST_F(LocalGamesServiceTest, EveryCallIsATraceEvent) {
  Session s(*db, log, "tabby");
  s.games->Activate();
  s.SignIn();
  s.Report(42);
  s.Load();
  s.games->ShowLeaderboard(kBoard);
  const EventLog& events = s.world.Events();
  for (const char* action : {"activate", "signin", "report", "load", "show"})
    EXPECT_EQ(events.Count("games", "action", action), 1) << action;
  EXPECT_EQ(events.Count("games", "score", 42), 2);  // the report and the load
  // Report, load and show name a board; activate and sign-in do not.
  EXPECT_EQ(events.Count("games", "leaderboard", kBoard), 3);
}

// [SECTION] the leaderboard screen
class LeaderboardScreenTest : public LocalGamesServiceTest {
 protected:
  void TearDown() override {
    me.reset();  // the world goes before its database
    LocalGamesServiceTest::TearDown();
  }
  // Players P01 … P13 with falling scores; "me" takes rank `myRank` among them.
  void Fill(int myRank) {
    // Writes the players straight to the database, which spares a session and a sign-in for each
    // of them.
    LocalLeaderboard board(*db);
    for (int i = 1; i <= 13; ++i) {
      // The zero keeps every name three characters long, from P01 to P13.
      std::string name = (i < 10 ? "P0" : "P") + std::to_string(i);
      board.AddPlayer("id-" + name, name);
      board.AddScore(kBoard, "id-" + name, 1000 - 10 * i);
    }
    me.emplace(*db, log, "me");
    me->SignIn();
    // Five points above the player who would hold that rank. For rank 12 this is 1000 - 120 + 5 =
    // 885, between P11 with 890 and P12 with 880.
    me->Report(1000 - 10 * myRank + 5);
  }
  // Returns copies, so the result stays usable after further frames.
  std::vector<DrawCmd> Labels() const {
    std::vector<DrawCmd> out;
    for (auto& c : me->world.LastGui().DrawList())
      if (c.op == DrawCmd::Op::Label) out.push_back(c);
    return out;
  }
  std::vector<DrawCmd> Labels(Color color) const {
    std::vector<DrawCmd> out;
    for (auto& c : Labels())
      if (c.color == color) out.push_back(c);
    return out;
  }
  // The whole text must match, so "1." does not find "11.". Null means the label was not drawn.
  const DrawCmd* LabelText(const std::string& text) const {
    for (auto& c : me->world.LastGui().DrawList())
      if (c.op == DrawCmd::Op::Label && c.text == text) return &c;
    return nullptr;
  }
  // Empty until Fill has run, because the player's score depends on the rank a test asks for.
  std::optional<Session> me;
};

TEST_F(LeaderboardScreenTest, ShowsTheTopTenAndTheOwnRowBelowThemWhenTwelfth) {
  Fill(12);
  me->games->ShowLeaderboard(kBoard);
  EXPECT_TRUE(me->world.OverlayOpen());
  // The overlay is open at once, but its drawing is there only after a frame.
  me->Frame();
  const auto& list = me->world.LastGui().DrawList();
  ASSERT_FALSE(list.empty());
  Rect screen{0, 0, 1920, 1080};
  bool dimmed = false;
  for (auto& c : list)
    dimmed |= c.op == DrawCmd::Op::Texture && c.texture == "ui_dim" && c.rect == screen;
  EXPECT_TRUE(dimmed);
  EXPECT_NE(LabelText("LEADERBOARD"), nullptr);
  EXPECT_NE(LabelText("TAP TO CLOSE"), nullptr);

  float lastY = -1;
  // Row 1 reads "1.", "P01", "990" and row 10 reads "10.", "P10", "900". The three cells must
  // share a height, and each row must lie below the one before.
  for (int rank = 1; rank <= 10; ++rank) {
    std::string name = (rank < 10 ? "P0" : "P") + std::to_string(rank);
    const DrawCmd* r = LabelText(std::to_string(rank) + ".");
    const DrawCmd* n = LabelText(name);
    const DrawCmd* v = LabelText(std::to_string(1000 - 10 * rank));
    ASSERT_TRUE(r && n && v) << "row " << rank;
    EXPECT_EQ(r->rect.y, n->rect.y);
    EXPECT_EQ(n->rect.y, v->rect.y);
    EXPECT_GT(r->rect.y, lastY) << "rows out of order";
    EXPECT_NE(n->color, LeaderboardScreen::kOwnRowColor);
    lastY = r->rect.y;
  }
  // P11 beats the player with 890 but is neither in the top ten nor the player's own row.
  EXPECT_EQ(LabelText("P11"), nullptr) << "only ten rows and the player's own";
  EXPECT_EQ(LabelText("11."), nullptr);
  for (const char* own : {"12.", "me", "885"}) {
    const DrawCmd* c = LabelText(own);
    ASSERT_NE(c, nullptr) << own;
    EXPECT_EQ(c->color, LeaderboardScreen::kOwnRowColor) << own;
    // The height of row ten is still in lastY, so this puts the own row beneath the whole list.
    EXPECT_GT(c->rect.y, lastY) << own;
  }
}

TEST_F(LeaderboardScreenTest, HighlightsTheOwnRowInsideTheTopTen) {
  Fill(3);
  me->games->ShowLeaderboard(kBoard);
  me->Frame();
  const DrawCmd* rank = LabelText("3.");
  const DrawCmd* name = LabelText("me");
  ASSERT_TRUE(rank && name);
  EXPECT_EQ(name->color, LeaderboardScreen::kOwnRowColor);
  EXPECT_EQ(rank->rect.y, name->rect.y);
  EXPECT_NE(LabelText("10."), nullptr) << "ten rows are still listed";
  ASSERT_NE(LabelText("P09"), nullptr);  // P03 … P09 moved down one place
  // With 975 points the player stands between P02 and P03, so P09 becomes tenth and P10 drops out.
  EXPECT_EQ(LabelText("P10"), nullptr);
  int yellow = 0;
  for (auto& c : Labels())
    yellow += c.color == LeaderboardScreen::kOwnRowColor && c.rect.y == rank->rect.y;
  // The rank, the name and the score of one row.
  EXPECT_EQ(yellow, 3);
  // The three cells of the row and the title, which has the same colour.
  EXPECT_EQ(Labels(LeaderboardScreen::kOwnRowColor).size(), 4u)
      << "the own row appears once, beside the title";
}

TEST_F(LeaderboardScreenTest, ClosesOnATapOrEscapeButNotOnTheReleaseThatOpenedIt) {
  Fill(5);
  struct Case {
    const char* name;
    void (*act)(Session&);
    bool closes;
  } cases[] = {
      {"tap",
       [](Session& s) {
         // Press and release are apart on purpose: a tap anywhere closes the screen, so the two
         // need not meet.
         s.world.Input().TouchDown(0, 500, 500);
         s.Frame();
         s.world.Input().TouchUp(0, 600, 600);
         s.Frame();
       },
       true},
      {"tap within one frame",
       [](Session& s) {
         // Both events reach the same frame, and the press must not be lost because the finger is
         // already up.
         s.world.Input().TouchDown(0, 500, 500);
         s.world.Input().TouchUp(0, 500, 500);
         s.Frame();
       },
       true},
      {"escape",
       [](Session& s) {
         s.world.Input().KeyDown(Key::Escape);
         s.Frame();
         s.world.Input().KeyUp(Key::Escape);
       },
       true},
      {"release of an earlier press",
       [](Session& s) {
         // The press it belongs to was made before the screen opened, so it must not count as a
         // tap.
         s.world.Input().TouchUp(0, 500, 500);
         s.Frame();
       },
       false},
      {"another key",
       [](Session& s) {
         s.world.Input().KeyDown(Key::Space);
         s.Frame();
         s.world.Input().KeyUp(Key::Space);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me->world.Input().TouchDown(0, 10, 10);  // the press on the leaderboard button
    me->Frame();
    me->games->ShowLeaderboard(kBoard);
    // Runs while the press from before the opening is still held, as happens when a player opens
    // the screen with a button.
    c.act(*me);
    EXPECT_EQ(me->world.OverlayOpen(), !c.closes);
    // Closes the screen for the cases that left it open, and the frame after the release clears
    // the key. The assertion stops the loop if that fails, because the next case needs a closed
    // screen.
    me->world.Input().KeyDown(Key::Escape);
    me->Frame();
    me->world.Input().KeyUp(Key::Escape);
    me->Frame();
    ASSERT_FALSE(me->world.OverlayOpen());
  }
}

// A full-screen button of the game beneath the overlay.
class ScreenButton final : public Component {
 public:
  // The button reports a click as true, which counts as one. Covering the whole screen, it would
  // catch any tap that got through.
  void OnGui(Gui& gui) override { clicks += gui.Button({0, 0, 1920, 1080}, "", TextStyle{}); }
  int clicks = 0;
};

// The game's own GUI: texts across the middle and at the bottom, where the screen's are too.
class GameTexts final : public Component {
 public:
  void OnGui(Gui& gui) override {
    gui.Label({0, 462, 1920, 154}, "GAME OVER", TextStyle{});
    gui.Label({0, 924, 1920, 154}, "THANK YOU KINDLY!", TextStyle{});
  }
};

TEST_F(LeaderboardScreenTest, TheGameBeneathIsDimmedAndEveryTextSitsOnTheOpaquePanel) {
  Fill(12);
  me->world.CreateObject("Game").Add<GameTexts>();
  me->games->ShowLeaderboard(kBoard);
  me->Frame();
  const auto& list = me->world.LastGui().DrawList();
  // The list's size stands for "not found". For the dimmer and the panel the first match is kept,
  // for the game's texts the last, so the comparison covers both of them.
  size_t dim = list.size(), panel = list.size(), lastGame = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].text == "GAME OVER" || list[i].text == "THANK YOU KINDLY!") lastGame = i;
    if (list[i].texture == "ui_dim" && dim == list.size()) dim = i;
    if (list[i].texture == "ui_panel" && panel == list.size()) panel = i;
  }
  ASSERT_LT(dim, list.size());
  ASSERT_LT(panel, list.size());
  EXPECT_GT(dim, lastGame) << "the dimmer must be drawn after the game's GUI";
  EXPECT_EQ(list[dim].rect, (Rect{0, 0, 1920, 1080}));
  EXPECT_GT(panel, dim);
  const Rect p = list[panel].rect;
  int texts = 0;
  // Everything drawn after the panel belongs to the screen and must lie wholly within it, pictures
  // and buttons included.
  for (size_t i = panel + 1; i < list.size(); ++i) {
    const Rect r = list[i].rect;
    EXPECT_TRUE(r.x >= p.x && r.y >= p.y && r.x + r.width <= p.x + p.width &&
                r.y + r.height <= p.y + p.height)
        << "off the panel: " << list[i].text << list[i].texture;
    texts += list[i].op == DrawCmd::Op::Label;
  }
  // Eleven rows of three cells make 33, and the other texts bring the least number to 38.
  EXPECT_GE(texts, 3 * 11 + 5) << "title, headings, ten rows, the gap, the own row and the hint";
  const DrawCmd* hint = LabelText("TAP TO CLOSE");
  ASSERT_NE(hint, nullptr);
  // One percent of the height is 10.8, so the hint must end above 1069.2.
  EXPECT_LT(hint->rect.y + hint->rect.height, 1080 - 0.01f * 1080) << "clear of the screen's edge";
  bool closeButton = false;
  for (auto& c : list) closeButton |= c.op == DrawCmd::Op::Button && c.texture == "ui_close";
  EXPECT_TRUE(closeButton);
}

TEST_F(LeaderboardScreenTest, TheClosingTapDoesNotPressTheGameBeneath) {
  Fill(5);
  auto& button = me->world.CreateObject("Button").Add<ScreenButton>();
  me->games->ShowLeaderboard(kBoard);
  me->world.Input().TouchDown(0, 500, 500);
  me->Frame();
  me->world.Input().TouchUp(0, 500, 500);
  me->Frame();
  ASSERT_FALSE(me->world.OverlayOpen());
  // Checked after the frame of the release, the one in which the button would have seen the click.
  EXPECT_EQ(button.clicks, 0);
  me->world.Input().TouchDown(0, 500, 500);  // with the screen closed the button works
  me->world.Input().TouchUp(0, 500, 500);
  me->Frame();
  EXPECT_EQ(button.clicks, 1);
}

}  // namespace
}  // namespace pw
