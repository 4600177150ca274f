// Sign-in at launch and the best score read back from the leaderboard: the raise, its log lines,
// and the failures that store nothing.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.hpp"
#include "platform/services/LocalGamesService.hpp"
#include "platform/services/LocalLeaderboard.hpp"
#include "scenes/Scenes.hpp"
#include "services/GPGSIds.hpp"
#include "services/GooglePlayLogin.hpp"

namespace purrwagon {
namespace {

// A games service whose sign-in succeeds and whose one result is given by the test.
class ScriptedGames final : public pw::GamesService {
 public:
  ScriptedGames(pw::World& world, pw::LeaderboardScores result)
      : world_(world), result_(std::move(result)) {}
  void Activate() override {}
  // Answers through Post and not inside the call, so the caller has returned before done runs.
  void Authenticate(std::function<void(bool)> done) override {
    world_.Post([done] { done(true); });
  }
  bool Authenticated() const override { return true; }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void LoadPlayerCentredScores(const std::string&,
                               std::function<void(const pw::LeaderboardScores&)> done) override {
    // The lambda carries its own copy of the result, so what done receives does not depend on this
    // object's field when the post is run.
    world_.Post([done, r = result_] { done(r); });
  }
  void ShowLeaderboard(const std::string&) override {}

 private:
  pw::World& world_;
  pw::LeaderboardScores result_;
};

class GooglePlayLoginTest : public testing::GameFixture {
 protected:
  // BoardHolds stores the score under this id while InstallGames passes only "tester". The score
  // is found only if the service forms the same id from that name.
  static constexpr const char* kPlayer = "local:tester";
  // Uses the same database as BoardHolds, which is how a score put on the board reaches the
  // service.
  void InstallGames(bool failSignIn = false) {
    World().SetGames(std::make_unique<pw::LocalGamesService>(World(), db_, "tester", failSignIn));
  }
  // Enters the player before the score. The board object is gone when this returns; what stays is
  // the data in the database.
  void BoardHolds(int score) {
    pw::LocalLeaderboard board(db_);
    board.AddPlayer(kPlayer, "tester");
    board.AddScore(GPGSIds::leaderboard_high_scores, kPlayer, score);
  }
  // Launches the game and waits for the sign-in and the leaderboard's answer.
  void Launch() {
    Load(kBootstrap);
    writes_ = 0;
    // Sign-in and scores are answered by separate posts, so their events fall in different frames
    // and are summed over four of them.
    for (int i = 0; i < 4; ++i) {
      Frame();
      writes_ += World().Events().Count("prefs", "key", pw::Json("BestScore"));
      loads_ += World().Events().Count("games", "action", pw::Json("load"));
    }
  }
  // Info lines only, oldest first, so tests can look at the end of the list for what the login
  // logged last.
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const auto& l : log_.Lines())
      if (l.level == pw::LogLevel::Info) out.push_back(l.text);
    return out;
  }
  int writes_ = 0, loads_ = 0;
};

// -1 stands for nothing stored, since 0 is a score in its own right. The written flag is needed
// beside the expected value: with 15 on both sides the value is 15 whether or not it was stored
// again.
struct BestCase {
  int device;  // -1: no key stored
  int board;   // -1: no score on the leaderboard
  int expected;
  bool written;
};

class BestScoreRaiseTest : public GooglePlayLoginTest,
                           public ::testing::WithParamInterface<BestCase> {};

// The leaderboard is asked once in every case, even when it holds no score. What varies is whether
// the answer is stored.
TEST_P(BestScoreRaiseTest, OnlyAHigherLeaderboardScoreIsStored) {
  const BestCase c = GetParam();
  if (c.device >= 0) World().Prefs().SetInt("BestScore", c.device);
  if (c.board >= 0) BoardHolds(c.board);
  InstallGames();
  Launch();
  EXPECT_EQ(loads_, 1);
  EXPECT_EQ(writes_, c.written ? 1 : 0);
  // In the case without a key and with 0 on the board nothing is written and 0 is expected, which
  // relies on a missing key reading as 0.
  EXPECT_EQ(World().Prefs().GetInt("BestScore"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, BestScoreRaiseTest,
                         ::testing::Values(BestCase{12, 15, 15, true}, BestCase{15, 12, 15, false},
                                           BestCase{15, 15, 15, false}, BestCase{-1, 7, 7, true},
                                           BestCase{-1, 0, 0, false}, BestCase{9, -1, 9, false}),
                         [](const auto& info) {
                           const BestCase& c = info.param;
                           // Gives names such as Key12Board15, NoKeyBoard7 and Key9NoScore. The -1
                           // is replaced by a word because a minus sign is not allowed in a test
                           // name.
                           return (c.device < 0 ? "NoKey" : "Key" + std::to_string(c.device)) +
                                  (c.board < 0 ? "NoScore" : "Board" + std::to_string(c.board));
                         });

TEST_F(GooglePlayLoginTest, TheResultIsLoggedInFiveLines) {
  BoardHolds(15);
  InstallGames();
  Launch();
  const std::vector<std::string> expected = {"True", GPGSIds::leaderboard_high_scores,
                                             "Rank: 1, Player: local:tester, Value: 15", kPlayer,
                                             "15"};
  auto lines = InfoLines();
  // Must stop the test here if it fails: with fewer than five lines, end() - 5 would point before
  // the start of the list. Only the last five are compared, so other lines logged earlier do no
  // harm.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), expected);
}

// The board's 50 would beat the stored 3, so a best score that stays at 3 shows the failed sign-in
// had its effect, and no load event shows the board was not even asked.
TEST_F(GooglePlayLoginTest, AFailedSignInAsksForNoScores) {
  World().Prefs().SetInt("BestScore", 3);
  BoardHolds(50);
  InstallGames(/*failSignIn=*/true);
  Launch();
  EXPECT_EQ(loads_, 0);
  EXPECT_EQ(writes_, 0);
  EXPECT_EQ(World().Prefs().GetInt("BestScore"), 3);
}

// No service is installed at all. Reaching the "Start" scene shows that the launch goes on without
// one.
TEST_F(GooglePlayLoginTest, WithoutAGamesServiceNothingHappens) {
  World().Prefs().SetInt("BestScore", 3);
  Launch();
  EXPECT_EQ(writes_, 0);
  EXPECT_EQ(World().ActiveSceneName(), "Start");
}

// Written out instead of using Launch, because the 20 has to be stored between the load and the
// answer. The board's 15 beats the 12 from launch but not the 20, so the comparison has to use the
// value stored when the answer arrives.
TEST_F(GooglePlayLoginTest, ABestStoredMeanwhileIsNeverLowered) {
  World().Prefs().SetInt("BestScore", 12);
  BoardHolds(15);
  InstallGames();
  Load(kBootstrap);
  World().Prefs().SetInt("BestScore", 20);  // a game ended before the answer came
  Frames(4);
  EXPECT_EQ(World().Prefs().GetInt("BestScore"), 20);
}

// The entry carries both the number 1234 and the text "1,234". The number would beat an unset best
// score, so no write shows that the text decides. The text is still logged, as the last line.
TEST_F(GooglePlayLoginTest, AValueThatIsNotAPlainIntegerStoresNothing) {
  pw::LeaderboardScores result;
  result.valid = true;
  result.leaderboardId = GPGSIds::leaderboard_high_scores;
  result.hasPlayerEntry = true;
  result.playerEntry = {kPlayer, "tester", 1234, "1,234", 1};
  World().SetGames(std::make_unique<ScriptedGames>(World(), result));
  Launch();
  EXPECT_EQ(writes_, 0);
  EXPECT_EQ(InfoLines().back(), "1,234");
}

// The whole text has to be a number: a trailing letter, a leading space, a plus sign or a
// thousands comma makes it invalid, while a minus sign is accepted. 99999999999 is refused because
// it does not fit a 32-bit int, whose largest value is 2147483647.
TEST(ParseScoreTest, AcceptsPlainDecimalIntegersOnly) {
  const std::pair<const char*, std::optional<int>> cases[] = {{"15", 15},
                                                              {"0", 0},
                                                              {"-3", -3},
                                                              {"1,234", std::nullopt},
                                                              {"", std::nullopt},
                                                              {" 5", std::nullopt},
                                                              {"5x", std::nullopt},
                                                              {"+5", std::nullopt},
                                                              {"99999999999", std::nullopt}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(GooglePlayLogin::ParseScore(text), value) << text;
}

}  // namespace
}  // namespace purrwagon
