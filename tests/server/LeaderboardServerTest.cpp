// The leaderboard server end to end: a real PostgreSQL, the real server binary, and runs recorded
// by the real game (its autopilot) that the server re-plays before they count.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <set>

#include "Pg.hpp"
#include "ServerFixture.hpp"
#include "Tokens.hpp"
#include "game/Config.hpp"
#include "platform/app/BuildId.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/HttpClient.hpp"
#include "platform/services/OnlineGamesService.hpp"
#include "platform/world/World.hpp"

namespace pws::testing {
namespace {

// Runs a PostgreSQL instance, the server binary and game processes together and compares HTTP
// answers with the database. One static setup starts the shared database and server and records
// autopilot games; tests then submit those replays as new players, poll for the verdict and read
// the board or the tables. Derived fixtures reuse the same statics, so these are torn down after
// the last suite and not after each one. The later fixtures drive the game binary, and a world
// inside the test process, against that server.
const std::string kBoard = purrwagon::GameConfig::kLeaderboardId;

struct Recorded {
  std::string replay;
  long long score = -1;  // at the game over, as the recording's own trace shows it
};

// Makes player keys and the server's key file: 32 random bytes become 64 hex digits, and the 65th
// char is the terminating NUL. sodium_init must have run first, which SetUpTestSuite sees to.
std::string RandomHex() {
  unsigned char b[32];
  randombytes_buf(b, sizeof b);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, b, sizeof b);
  return hex;
}

// The score at the first game over of a trace.
long long ScoreAtGameOver(const fs::path& trace) {
  std::istringstream in(Slurp(trace));
  for (std::string line; std::getline(in, line);) {
    json f = json::parse(line, nullptr, false);
    if (f["state"]["GUI_Countdown.GameOver"] == true) return f["state"]["GUI_Score.Score"];
  }
  // No frame had a game over. SetUp refuses a recording with this value, and the edited-run test
  // takes it as "no score to compare".
  return -1;
}

// Plays a replay with the game itself and tells its score.
long long ReplayScore(const fs::path& dir, const std::string& replay) {
  // The temporary stream closes at the end of this statement, so the replay is fully written
  // before the game process opens it.
  std::ofstream(dir / "check.txt") << replay;
  Shell(std::string(PW_BINARY) + " --replay " + (dir / "check.txt").string() + " --trace " +
        (dir / "check.jsonl").string());
  return ScoreAtGameOver(dir / "check.jsonl");
}

// The database, server and recordings are static and shared, while GoogleTest builds a new fixture
// object for each test, so db_ and client_ belong to one test. Rows stay in the database between
// tests: a test must look for its own players and not expect an empty board.
class LeaderboardServerTest : public ::testing::Test {
 protected:
  // Once for every suite of this program; the environment below stops it all at the end.
  static void SetUpTestSuite() {
    // Derived fixtures inherit this function, so it is called again for their suites; started_
    // turns those calls into no-ops. sodium_init gives 1 when it has already run, so only a
    // negative result is a failure. Without PostgreSQL nothing is started and SetUp skips the
    // tests.
    if (started_ || sodium_init() < 0 || !PostgresInstalled()) return;
    started_ = true;
    // The process id keeps test programs running side by side apart; remove_all clears what an
    // earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("purrwagon-server-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      // The inner scope closes the stream, so the key is on disk before the server is pointed at
      // the file.
      std::ofstream key(dir_ / "key");
      key << RandomHex();
    }
    // Readable by the owner alone, as this key signs the tokens. The token test reads the file
    // again to make tokens of its own.
    fs::permissions(dir_ / "key", fs::perms::owner_read | fs::perms::owner_write);
    pg_ = new LocalPostgres(dir_ / "pg");
    // server_ stays null and runs_ empty here; SetUp checks the database first and so stops before
    // it uses server_.
    if (pg_->Url().empty()) return;
    // The submit and registration limits are high enough for the tests to share one server. The
    // last two are meant to be hit: the bad-request test sends 400000 bytes against 300000, and
    // over 4200 events against 4000.
    server_ = new ServerProcess(
        pg_->Url(), dir_ / "key",
        {"--workers", "6", "--submits-per-player", "1000", "--registrations-per-address", "100000",
         "--max-body", "300000", "--max-events", "4000"});
    // Autopilot games at ten frames a second: short replays that end with a game over.
    const int seeds[] = {1, 3, 4};
    // The three games play at the same time, each with its own replay, trace and data directory
    // named after its seed.
    std::vector<std::future<Recorded>> games;
    for (int seed : seeds)
      games.push_back(std::async(std::launch::async, [seed] {
        std::string s = std::to_string(seed);
        fs::path r = dir_ / ("r" + s + ".txt"), t = dir_ / ("t" + s + ".jsonl");
        // Replay and trace come from the same run, so the score read from the trace is the one the
        // replay must give again.
        Shell(std::string(PW_BINARY) +
              " --headless --scene 2 --demo --fps 10 --seconds 95 --seed " + s + " --record " +
              r.string() + " --trace " + t.string() + " --data-dir " + (dir_ / ("d" + s)).string());
        return Recorded{Slurp(r), ScoreAtGameOver(t)};
      }));
    // get() waits for the game and rethrows what its thread threw, so no game is still writing
    // when the setup ends.
    for (auto& g : games) runs_.push_back(g.get());
    // Tests rely on this order: front() serves as the worse run and back() as the best one.
    std::sort(runs_.begin(), runs_.end(),
              [](const Recorded& a, const Recorded& b) { return a.score < b.score; });
  }
  // The server goes before the database it is connected to. Null pointers and an empty dir_ are
  // fine, so this also works when the setup returned early.
  static void StopAll() {
    delete server_;
    delete pg_;
    server_ = nullptr;
    pg_ = nullptr;
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A missing PostgreSQL skips the test, but one that is installed and does not start fails it, as
  // does a recording without a game over.
  void SetUp() override {
    if (!PostgresInstalled())
      GTEST_SKIP() << "PostgreSQL is not installed (scripts/install-deps installs it)";
    ASSERT_TRUE(pg_ && !pg_->Url().empty()) << "PostgreSQL did not start: " << pg_->Error();
    ASSERT_TRUE(server_->Up()) << "the server did not start";
    for (const auto& r : runs_) ASSERT_GE(r.score, 0) << "a recorded game did not end";
    db_ = std::make_unique<PgConnection>(pg_->Url());
  }

  // The key is what a player keeps and trades for tokens; the token is what goes with the calls
  // and runs out after 900 seconds.
  struct Player {
    long long id = 0;
    std::string key, token;
  };
  // Registers a player, then trades id and key for a token. Names need not be unique, and many
  // tests share "cat", but a key that is already registered gets 409, so each player draws a new
  // one. The checks are EXPECTs: after a failure the caller goes on with id 0 or an empty token.
  Player NewPlayer(const std::string& name = "cat") {
    Player p;
    p.key = RandomHex();
    Reply r = api().Call("POST", "/v1/players", json{{"name", name}, {"key", p.key}}.dump());
    EXPECT_EQ(r.status, 201) << r.body;
    p.id = r.j.value("player_id", 0LL);
    Reply t = api().Call("POST", "/v1/tokens", json{{"player_id", p.id}, {"key", p.key}}.dump());
    EXPECT_EQ(t.status, 200) << t.body;
    EXPECT_EQ(t.j.value("expires_in", 0), 900);
    p.token = t.j.value("token", "");
    return p;
  }
  // The build has to be the server's own, since a different one is answered with 422. Tests that
  // need an invalid body start from this one and change a field.
  static std::string RunBody(const std::string& replay, long long claimed) {
    return json{
        {"board", kBoard}, {"build", pw::BuildId()}, {"claimed_score", claimed}, {"replay", replay}}
        .dump();
  }
  // 202 means queued and not yet judged; the verdict has to be fetched with Outcome. Gives 0 when
  // the answer holds no run id.
  long long Submit(const Player& p, const std::string& replay, long long claimed) {
    Reply r = api().Call("POST", "/v1/runs", RunBody(replay, claimed), p.token);
    EXPECT_EQ(r.status, 202) << r.body;
    EXPECT_EQ(r.j.value("status", ""), "pending");
    return r.j.value("run_id", 0LL);
  }
  // Waits for the verifier's verdict on a run.
  json Outcome(const Player& p, long long run) {
    // 600 polls 50 ms apart wait at least 30 seconds. An answer other than 200 is returned at
    // once, and running out of polls gives a null json, whose "status" matches no expected
    // verdict.
    for (int i = 0; i < 600; ++i) {
      Reply r = api().Call("GET", "/v1/runs/" + std::to_string(run), {}, p.token);
      if (r.status != 200 || r.j["status"] != "pending") return r.j;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  Reply Me(const Player& p) {
    return api().Call("GET", "/v1/boards/" + kBoard + "/me", {}, p.token);
  }
  // SQL parameters cannot stand for a table name, so it is pasted into the text; pass literals
  // only. The name given to Run changes with the table because the statement does.
  long long Count(const char* table) {
    return db_
        ->Run(std::string("count_") + table, (std::string("SELECT count(*) FROM ") + table).c_str(),
              {})
        .Int(0, 0);
  }
  // Connects on first use, so a test that talks only to a server of its own opens no connection
  // here.
  Client& api() {
    if (!client_) client_ = std::make_unique<Client>(server_->Port());
    return *client_;
  }

  static inline bool started_ = false;
  static inline fs::path dir_;
  static inline LocalPostgres* pg_ = nullptr;
  static inline ServerProcess* server_ = nullptr;
  static inline std::vector<Recorded> runs_;  // lowest score first
  std::unique_ptr<PgConnection> db_;
  std::unique_ptr<Client> client_;
};

// A per-suite teardown would stop the server that the derived suites still need; an environment is
// torn down once, after the last test.
class StopAllAtTheEnd : public ::testing::Environment {
 public:
  void TearDown() override { Stopper::StopAll(); }

 private:
  // StopAll is protected in the fixture; the using-declaration in a derived struct makes it
  // callable from here. No Stopper is ever created.
  struct Stopper : LeaderboardServerTest {
    using LeaderboardServerTest::StopAll;
  };
};
// Initialising this constant registers the environment before main runs. GoogleTest owns the
// object and deletes it, so nothing here may.
const auto* const kStopAll = ::testing::AddGlobalTestEnvironment(new StopAllAtTheEnd);

TEST_F(LeaderboardServerTest, AnHonestAutopilotRunIsVerifiedAndOnTheBoard) {
  EXPECT_EQ(api().Call("GET", "/v1/health").body, "{\"ok\":true}\n");
  Player p = NewPlayer("honest");
  const Recorded& run = runs_.back();
  long long id = Submit(p, run.replay, run.score);
  json out = Outcome(p, id);
  EXPECT_EQ(out["status"], "verified") << out.dump();
  EXPECT_EQ(out["score"], run.score);
  Reply me = Me(p);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.j["score"], run.score);
  EXPECT_EQ(me.j["name"], "honest");
  Reply top = api().Call("GET", "/v1/boards/" + kBoard + "/top?limit=100");
  ASSERT_EQ(top.status, 200);
  // Other tests leave rows on the same board, so the run is searched for among the entries and not
  // expected in first place.
  bool listed = false;
  for (const auto& e : top.j["entries"])
    listed |= e["player_id"] == p.id && e["score"] == run.score;
  EXPECT_TRUE(listed) << top.body;
}

TEST_F(LeaderboardServerTest, AHigherClaimAndAnEditedRunDoNotCount) {
  Player p = NewPlayer();
  const Recorded& run = runs_.front();
  // The replay itself is genuine; a claim just one point above what it yields is enough for a
  // rejection.
  json higher = Outcome(p, Submit(p, run.replay, run.score + 1));
  EXPECT_EQ(higher["status"], "rejected");
  EXPECT_NE(higher["reason"].get<std::string>().find("not the claimed"), std::string::npos);
  EXPECT_EQ(Me(p).status, 404) << "a rejected run must not reach the board";

  // One event more: the car is put back on its wheels in the middle of the game.
  std::string edited = run.replay;
  size_t line = 0;
  for (int i = 0; i < 300; ++i) line = edited.find('\n', line + 1);
  edited.insert(line, " k+r");
  // Nobody can tell beforehand whether the extra key changes the result, so the game plays the
  // edited replay here and the expected verdict follows from its score.
  long long honest = ReplayScore(dir_, edited);
  json out = Outcome(p, Submit(p, edited, run.score));
  if (honest == run.score) {
    EXPECT_EQ(out["status"], "verified") << out.dump();
  } else {
    EXPECT_EQ(out["status"], "rejected") << out.dump();
    // With -1 the edited game never reached its end, so there is no score the server's answer
    // could be compared with.
    if (honest >= 0) {
      EXPECT_EQ(out["score"], honest);
    }
    EXPECT_EQ(Me(p).status, 404);
  }
}

TEST_F(LeaderboardServerTest, WorseAndEqualRunsChangeNothingAndParallelSubmitsEndAtTheMaximum) {
  Player p = NewPlayer();
  const Recorded& best = runs_.back();
  ASSERT_EQ(Outcome(p, Submit(p, best.replay, best.score))["status"], "verified");
  Reply before = Me(p);
  json worse = Outcome(p, Submit(p, runs_.front().replay, runs_.front().score));
  json equal = Outcome(p, Submit(p, best.replay, best.score));
  EXPECT_EQ(worse["status"], "verified");
  EXPECT_EQ(equal["status"], "verified");
  // Comparing the whole body covers the rank as well as the score, so a second run with the same
  // score must not move the player.
  EXPECT_EQ(Me(p).body, before.body) << "the best stands, and an equal run keeps its place";

  Player q = NewPlayer();
  std::vector<std::future<long long>> submits;
  submits.reserve(20);
  for (int i = 0; i < 20; ++i)
    submits.push_back(std::async(std::launch::async, [&, i] {
      Client own(server_->Port());
      // The index goes round the three recordings, so the best one is sent six times, at i = 2, 5,
      // 8, 11, 14 and 17, mixed with the lower ones. Each thread has its own client.
      const Recorded& r = runs_[static_cast<size_t>(i) % runs_.size()];
      Reply reply = own.Call("POST", "/v1/runs", RunBody(r.replay, r.score), q.token);
      return reply.j.value("run_id", 0LL);
    }));
  std::vector<long long> ids;
  ids.reserve(submits.size());
  for (auto& s : submits) ids.push_back(s.get());
  // The ids are polled in the order of submission, but the verdicts may fall in any order; the
  // best must come out the same either way.
  for (long long id : ids) EXPECT_EQ(Outcome(q, id)["status"], "verified");
  EXPECT_EQ(Me(q).j["score"], best.score);
  // The rank histogram agrees with the bests it counts.
  PgResult drift = db_->Run("drift",
                            "SELECT count(*) FROM score_counts c WHERE n <> (SELECT count(*) FROM "
                            "bests b WHERE b.board = c.board AND b.score = c.score)",
                            {});
  // A raised best has to take one from the count of the old score and add one to that of the new.
  // A step lost between parallel runs would leave n different from the real count and show up
  // here.
  EXPECT_EQ(drift.Int(0, 0), 0);
}

TEST_F(LeaderboardServerTest, RanksTopPagesAndAroundMeMatchABruteForceCount) {
  // Many players with many ties, written straight into the tables: this is about the queries.
  std::vector<Player> players;
  players.reserve(60);
  for (int i = 0; i < 60; ++i) players.push_back(NewPlayer("p" + std::to_string(i)));
  // Scores run from 0 to 12, so four or five of the 60 players share each. The run ids are all
  // different, as 31 and 60 have no common factor, and do not follow the insertion order: players
  // 1 and 14 both score 7, but with runs 1000031 and 1000014, so player 14 comes first.
  for (size_t i = 0; i < players.size(); ++i)
    db_->Run("seed", "INSERT INTO bests(board, player_id, score, run_id) VALUES ($1, $2, $3, $4)",
             {kBoard, std::to_string(players[i].id), std::to_string((i * 7) % 13),
              std::to_string(1000000 + (i * 31) % 60)});
  // Reads the whole board, because earlier tests may have left rows that count towards the ranks
  // too.
  PgResult all =
      db_->Run("all", "SELECT player_id, score, run_id FROM bests WHERE board = $1", {kBoard});
  struct Row {
    long long player, score, run;
  };
  std::vector<Row> rows;
  rows.reserve(static_cast<size_t>(all.Rows()));
  for (int i = 0; i < all.Rows(); ++i)
    rows.push_back({all.Int(i, 0), all.Int(i, 1), all.Int(i, 2)});
  // The order the server must follow: higher score first, and among equals the lower run id.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.score != b.score ? a.score > b.score : a.run < b.run;
  });
  // Equal scores share a rank and the next lower score skips ahead: 12, 12, 11 rank as 1, 1, 3.
  auto rankOf = [&](long long score) {
    return 1 +
           std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return r.score > score; });
  };

  // Every page of the top, through the cursors, in order and with the right ranks.
  std::vector<json> listed;
  std::string next;
  // An empty cursor asks for the first page and a null "next" ends the loop. Tied groups of four
  // or five do not line up with pages of seven, so cursors also have to resume inside a tie. The
  // bound of 100 pages stops a cursor that never ends.
  for (int page = 0; page < 100; ++page) {
    Reply r = api().Call(
        "GET", "/v1/boards/" + kBoard + "/top?limit=7" + (next.empty() ? "" : "&cursor=" + next));
    ASSERT_EQ(r.status, 200) << r.body;
    for (const auto& e : r.j["entries"]) listed.push_back(e);
    if (r.j["next"].is_null()) break;
    next = r.j["next"];
  }
  ASSERT_EQ(listed.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(listed[i]["player_id"], rows[i].player) << i;
    EXPECT_EQ(listed[i]["rank"], rankOf(rows[i].score)) << i;
  }

  for (size_t k : {size_t{0}, size_t{17}, size_t{59}}) {
    const Player& p = players[k];
    auto at =
        std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.player == p.id; });
    long long pos = at - rows.begin();
    EXPECT_EQ(Me(p).j["rank"], rankOf(at->score));
    Reply around = api().Call("GET", "/v1/boards/" + kBoard + "/around-me?n=3", {}, p.token);
    ASSERT_EQ(around.status, 200) << around.body;
    // Up to three neighbours on each side, cut off at the ends of the board: position 1 would give
    // indices 0 to 4, five rows and not seven.
    std::vector<long long> expected;
    for (long long i = std::max(0LL, pos - 3);
         i <= std::min(static_cast<long long>(rows.size()) - 1, pos + 3); ++i)
      expected.push_back(rows[static_cast<size_t>(i)].player);
    std::vector<long long> got;
    for (const auto& e : around.j["entries"]) got.push_back(e["player_id"]);
    EXPECT_EQ(got, expected) << around.body;
  }
}

TEST_F(LeaderboardServerTest, ForgedExpiredAndUnsignedTokensAreRefused) {
  Player p = NewPlayer("owner");
  // The server's own key, so that the expired token has a valid signature and fails on its time
  // alone.
  SigningKey real = *ParseSigningKey(Slurp(dir_ / "key"));
  SigningKey other = *ParseSigningKey(RandomHex());
  auto now = std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  const std::string tokens[] = {
      MakeToken(other, p.id, now + 600),  // forged: another key
      MakeToken(real, p.id, now - 1),     // expired
      // "alg": "none", unsigned
      "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0.eyJzdWIiOiIxIn0.",
      p.token.substr(0, p.token.find('.')) + ".",  // the real payload without its MAC
      p.token + "x",
      "",
      "garbage",
  };
  for (const auto& t : tokens) {
    // Each token is tried on a write and then on a read, and both must give 401.
    Reply r = api().Call("PUT", "/v1/players/me/name", json{{"name", "thief"}}.dump(), t);
    EXPECT_EQ(r.status, 401) << t << " " << r.body;
    EXPECT_EQ(Me(Player{p.id, p.key, t}).status, 401);
  }
  EXPECT_EQ(
      db_->Run("name", "SELECT name FROM players WHERE id = $1", {std::to_string(p.id)}).Text(0, 0),
      "owner");
  // Knowing a player's id is not enough: a token needs the key that was registered with it.
  EXPECT_EQ(api()
                .Call("POST", "/v1/tokens", json{{"player_id", p.id}, {"key", RandomHex()}}.dump())
                .status,
            401);
}

TEST_F(LeaderboardServerTest, APlayerWritesOnlyForThemselves) {
  Player a = NewPlayer("a"), b = NewPlayer("b");
  long long bRun = Submit(b, runs_.front().replay, runs_.front().score);
  // The body's player is ignored: the token's is the one.
  Reply rename = api().Call("PUT", "/v1/players/me/name",
                            json{{"name", "mallory"}, {"player_id", b.id}}.dump(), a.token);
  EXPECT_EQ(rename.status, 200);
  EXPECT_EQ(rename.j["player_id"], a.id);
  auto nameOf = [&](long long id) {
    return db_->Run("name", "SELECT name FROM players WHERE id = $1", {std::to_string(id)})
        .Text(0, 0);
  };
  EXPECT_EQ(nameOf(b.id), "b");
  EXPECT_EQ(nameOf(a.id), "mallory");
  json body = json::parse(RunBody(runs_.front().replay, runs_.front().score));
  body["player_id"] = b.id;
  Reply run = api().Call("POST", "/v1/runs", body.dump(), a.token);
  ASSERT_EQ(run.status, 202);
  // The answer to a submit does not prove whose run it is, so the owner is read from the table.
  EXPECT_EQ(db_->Run("owner", "SELECT player_id FROM runs WHERE id = $1",
                     {std::to_string(run.j["run_id"].get<long long>())})
                .Int(0, 0),
            a.id);
  // Another player's run gets the same 404 as an id that does not exist, so the answer does not
  // tell that the run is there.
  EXPECT_EQ(api().Call("GET", "/v1/runs/" + std::to_string(bRun), {}, a.token).status, 404);
  EXPECT_EQ(
      api().Call("POST", "/v1/tokens", json{{"player_id", b.id}, {"key", a.key}}.dump()).status,
      401);
  Outcome(b, bRun);
}

TEST_F(LeaderboardServerTest, BadRequestsGetOneLineJsonErrorsAndChangeNothing) {
  Player p = NewPlayer();
  const std::string& replay = runs_.front().replay;
  // Starts from a valid body and replaces the given top-level fields, so each case built with it
  // is wrong in one place.
  auto run = [&](const json& change) {
    json body = json::parse(RunBody(replay, runs_.front().score));
    body.update(change);
    return body.dump();
  };
  std::string tooManyEvents = replay;
  // Two key events a line make 4200, over the server's limit of 4000. The lines add only about 25
  // kB, far less than the body limit of 300000.
  for (int i = 0; i < 2100; ++i) tooManyEvents += "0.1 k+a k-a\n";
  struct Case {
    const char* method;
    std::string path, body;
    int status;
  };
  const std::string top = "/v1/boards/" + kBoard + "/top";
  // 9223372036854775807 still fits a signed 64-bit integer and is refused all the same, so claims
  // have a lower ceiling than the type. The sizes sit just past their limits: 101 entries and 51
  // neighbours.
  const Case cases[] = {
      {"POST", "/v1/runs", "{not json", 400},
      {"POST", "/v1/runs", "[1, 2]", 400},
      {"POST", "/v1/runs", std::string(100, '[') + std::string(100, ']'), 400},
      {"POST", "/v1/runs", std::string(400000, ' '), 413},
      {"POST", "/v1/runs", run({{"claimed_score", -1}}), 400},
      {"POST", "/v1/runs", run({{"claimed_score", 1e30}}), 400},
      {"POST", "/v1/runs", run({{"claimed_score", 9223372036854775807LL}}), 400},
      {"POST", "/v1/runs", run({{"claimed_score", 18446744073709551615ULL}}), 400},
      {"POST", "/v1/runs", run({{"claimed_score", 3.5}}), 400},
      {"POST", "/v1/runs", run({{"claimed_score", "12"}}), 400},
      {"POST", "/v1/runs", run({{"board", "no-such-board"}}), 404},
      {"POST", "/v1/runs", run({{"build", "0123456789abcdef"}}), 422},
      {"POST", "/v1/runs", run({{"replay", "not a replay"}}), 400},
      {"POST", "/v1/runs", run({{"replay", replay + "0.1 k+meow\n"}}), 400},
      {"POST", "/v1/runs", run({{"replay", tooManyEvents}}), 413},
      {"POST", "/v1/runs", run({{"replay", 5}}), 400},
      {"POST", "/v1/players", json{{"name", "x"}, {"key", "abc"}}.dump(), 400},
      {"POST", "/v1/players", json{{"name", "x"}, {"key", p.key}}.dump(), 409},
      {"POST", "/v1/tokens", json{{"player_id", -3}, {"key", p.key}}.dump(), 400},
      {"GET", "/v1/boards/no-such-board/top", "", 404},
      {"GET", top + "?limit=0", "", 400},
      {"GET", top + "?limit=101", "", 400},
      {"GET", top + "?limit=ten", "", 400},
      {"GET", top + "?cursor=1.x", "", 400},
      {"GET", "/v1/boards/" + kBoard + "/around-me?n=51", "", 400},
      {"GET", "/v1/runs/999999999", "", 404},
      {"GET", "/v1/nothing-here", "", 404},
  };
  // Runs of earlier cases still being verified would change the board meanwhile.
  for (int i = 0; i < 400 && db_->Run("open",
                                      "SELECT count(*) FROM runs WHERE status IN "
                                      "('pending', 'verifying')",
                                      {})
                                     .Int(0, 0) > 0;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // Counted after the wait, and after p was registered, so a difference at the end can only come
  // from the cases.
  long long players = Count("players"), runs = Count("runs"), bests = Count("bests");
  for (const auto& c : cases) {
    Reply r = api().Call(c.method, c.path, c.body, p.token);
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.substr(0, 80) << " → " << r.body;
    EXPECT_TRUE(r.j.is_object() && r.j["error"].is_string()) << r.body;
    // One newline in the whole body: the error is a single line of JSON.
    EXPECT_EQ(std::count(r.body.begin(), r.body.end(), '\n'), 1) << r.body;
  }
  EXPECT_EQ(Count("players"), players);
  EXPECT_EQ(Count("runs"), runs);
  EXPECT_EQ(Count("bests"), bests);
}

TEST_F(LeaderboardServerTest, NamesAreCheckedAndKeptExactly) {
  // The limit of 24 counts characters and not bytes: 24 three-byte characters are 72 bytes and
  // pass, while 25 plain letters are refused below. The SQL-like name is 24 long as well.
  const std::string good[] = {
      "O'Brien \"the cat\"",
      "x');DROP TABLE players;-",
      "Ünïcødé 猫 🐱 ネコ",
      "abcdefghijklmnopqrstuvwx",                          // 24
      "猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫",  // 24, three bytes each
  };
  for (const auto& name : good) {
    Player p = NewPlayer(name);
    EXPECT_EQ(db_->Run("name", "SELECT name FROM players WHERE id = $1", {std::to_string(p.id)})
                  .Text(0, 0),
              name);
  }
  Player p = NewPlayer();
  // Empty, blank or too long; control characters; invisible or direction-changing characters; and
  // broken UTF-8: a lead byte without its continuation, an encoded surrogate and a four-byte
  // sequence cut short.
  const std::string bad[] = {
      "",          "   ",          std::string(10240, 'a'), "abcdefghijklmnopqrstuvwxy",
      "tab\there", "bell\x07",     "rtl\u202Eevil",         "zero\u200Bwidth",
      "\xC3\x28",  "\xED\xA0\x80", "\xF0\x9F\x90",
  };
  long long players = Count("players");
  // Escaped as JSON where it is UTF-8; the broken UTF-8 goes in raw.
  auto body = [](const std::string& name, const std::string& extra) {
    // dump() throws on invalid UTF-8, which sends the broken names to the handler, where the JSON
    // is put together by hand.
    try {
      return "{\"name\":" + json(name).dump() + extra + "}";
    } catch (const json::exception&) {
      return "{\"name\":\"" + name + "\"" + extra + "}";
    }
  };
  for (const auto& name : bad) {
    // A new key each time, so the refusal cannot come from a key that is already taken.
    Reply r = api().Call("POST", "/v1/players", body(name, ",\"key\":\"" + RandomHex() + "\""));
    EXPECT_EQ(r.status, 400) << name.substr(0, 30) << " " << r.body;
    EXPECT_EQ(api().Call("PUT", "/v1/players/me/name", body(name, ""), p.token).status, 400);
  }
  EXPECT_EQ(Count("players"), players);
  EXPECT_EQ(
      db_->Run("count_tables", "SELECT count(*) FROM pg_tables WHERE tablename = 'players'", {})
          .Int(0, 0),
      1);
}

TEST_F(LeaderboardServerTest, SubmitsAreRateLimitedAndAFullQueueAnswers503) {
  // A server of its own with tight limits and no workers, on a database of its own.
  ServerProcess tight(pg_->Database("limits"), dir_ / "key",
                      {"--workers", "0", "--queue", "1", "--submits-per-player", "2"});
  ASSERT_TRUE(tight.Up());
  Client c(tight.Port());
  std::string key = RandomHex();
  // NewPlayer talks to the shared server, whose players this separate database does not know, so
  // the player is made by hand.
  long long id =
      c.Call("POST", "/v1/players", json{{"name", "n"}, {"key", key}}.dump()).j["player_id"];
  std::string token =
      c.Call("POST", "/v1/tokens", json{{"player_id", id}, {"key", key}}.dump()).j["token"];
  std::string body = RunBody(runs_.front().replay, runs_.front().score);
  // With no workers the first run stays in the queue of one. The second finds it full and gets
  // 503, yet uses up the allowance of two, so the third gets 429 although the queue is still full:
  // the player's limit is checked first.
  EXPECT_EQ(c.Call("POST", "/v1/runs", body, token).status, 202);
  Reply full = c.Call("POST", "/v1/runs", body, token);
  EXPECT_EQ(full.status, 503) << full.body;
  EXPECT_FALSE(full.retryAfter.empty());
  Reply limited = c.Call("POST", "/v1/runs", body, token);
  EXPECT_EQ(limited.status, 429) << limited.body;
  EXPECT_FALSE(limited.retryAfter.empty());
}

TEST_F(LeaderboardServerTest, AReplayThatRunsTooLongIsKilledAndRejected) {
  ServerProcess slow(pg_->Database("slow"), dir_ / "key",
                     {"--workers", "1", "--verify-seconds", "1", "--max-frames", "100000",
                      "--max-body", "2000000"});
  ASSERT_TRUE(slow.Up());
  Client c(slow.Port());
  std::string key = RandomHex();
  long long id =
      c.Call("POST", "/v1/players", json{{"name", "n"}, {"key", key}}.dump()).j["player_id"];
  Player p{id, key,
           c.Call("POST", "/v1/tokens", json{{"player_id", id}, {"key", key}}.dump()).j["token"]};
  // Hours of game time in quarter-second frames: far more than a second of work.
  const std::string& replay = runs_.front().replay;
  // Keeps the first line of a real recording, newline included, and drops its frames.
  std::string endless = replay.substr(0, replay.find('\n') + 1);
  // 90000 frames of 0.25 s are 22500 s, or 6.25 hours of play. They stay under the limit of 100000
  // frames, and the body under 2000000 bytes, so it is the one-second time limit that has to stop
  // the run.
  for (int i = 0; i < 90000; ++i) endless += "0.25\n";
  Reply r = c.Call("POST", "/v1/runs", RunBody(endless, 1), p.token);
  ASSERT_EQ(r.status, 202) << r.body;
  json out;
  // Waits at least 10 seconds, well over the one second the verifier may spend.
  for (int i = 0; i < 200; ++i) {
    out =
        c.Call("GET", "/v1/runs/" + std::to_string(r.j["run_id"].get<long long>()), {}, p.token).j;
    if (out["status"] != "pending") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(out["status"], "rejected") << out.dump();
  EXPECT_NE(out["reason"].get<std::string>().find("longer than 1 s"), std::string::npos)
      << out.dump();
}

}  // namespace
}  // namespace pws::testing

// [SECTION] the game against the server

namespace pws::testing {
namespace {

// Collects the events of type "games" from all frames of a trace into one list, in the order they
// happened.
std::vector<json> GamesEvents(const fs::path& trace) {
  std::vector<json> out;
  std::istringstream in(Slurp(trace));
  for (std::string line; std::getline(in, line);) {
    json frame = json::parse(line, nullptr, false);
    for (const auto& e : frame["events"])
      if (e["type"] == "games") out.push_back(e);
  }
  return out;
}

std::string Url(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

// Gives the first match, or null. The pointer leads into the caller's vector, which has to outlive
// it.
const json* Find(const std::vector<json>& events, const std::string& action) {
  for (const auto& e : events)
    if (e["action"] == action) return &e;
  return nullptr;
}

// Inherits the static setup, so the real game plays against the server and board the earlier suite
// used.
class GameAgainstServerTest : public LeaderboardServerTest {
 protected:
  // A game by the autopilot that ends at 60 s with 41 points; the session goes on a little
  // while, for the report's answer.
  // An empty url: the server the data directory's preference "LeaderboardServer" names.
  std::vector<json> Play(const std::string& url, const fs::path& data, const std::string& player) {
    fs::path trace = dir_ / (player + ".jsonl");
    // A fixed seed and frame rate make the game repeatable, which is why tests can expect 41
    // points. The data directory is the caller's, so a test can prepare it beforehand or use it
    // for a second session.
    Shell(std::string(PW_BINARY) + " --headless --scene 2 --demo --fps 10 --seed 1 --seconds 90" +
          " --player " + player + (url.empty() ? "" : " --server " + url) + " --data-dir " +
          data.string() + " --trace " + trace.string());
    return GamesEvents(trace);
  }
  // A report is accepted before its replay has been checked, so the board is polled for at least
  // 10 seconds before giving up.
  bool Listed(const std::string& name, long long score) {
    for (int i = 0; i < 200; ++i) {
      Reply top = api().Call("GET", "/v1/boards/" + kBoard + "/top?limit=100");
      for (const auto& e : top.j["entries"])
        if (e["name"] == name && e["score"] == score) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(GameAgainstServerTest, AFinishedGameReportsItsScoreWithItsReplay) {
  {
    // The block closes the database again before the game process opens the same data directory.
    pw::Log log;
    log.SetEcho(false);
    pw::Database db = pw::Database::Open((dir_ / "online").string(), log);
    auto set = db.Prepare("INSERT INTO prefs(key, value) VALUES ('LeaderboardServer', ?1)");
    ASSERT_TRUE(set.Bind(1, Url(server_->Port())).Run());
  }
  auto events = Play("", dir_ / "online", "gamer");
  const json* report = Find(events, "report_result");
  ASSERT_TRUE(report) << "no report";
  // Success here means the server took the report; whether the run counts shows only on the board.
  EXPECT_EQ((*report)["success"], true);
  EXPECT_TRUE(Listed("gamer", 41)) << "the re-played run is on the board";
  // The mask leaves the permission bits: the player's key file may be read and written by its
  // owner and nobody else.
  EXPECT_EQ(fs::status(dir_ / "online" / "online-key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(GameAgainstServerTest, WithTheServerDownTheScoreWaitsAndGoesOutAfterARestart) {
  fs::path data = dir_ / "offline";
  // Uses the shared database and signing key, so the shared server can show this player's runs
  // while this server is down.
  auto own = std::make_unique<ServerProcess>(pg_->Url(), dir_ / "key", std::vector<std::string>{});
  const int port = own->Port();
  // Signed up while the server is there; it is gone by the end of the game.
  Shell(std::string(PW_BINARY) + " --headless --seconds 1 --player waiter --server " + Url(port) +
        " --data-dir " + data.string());
  own->Stop();
  auto events = Play(Url(port), data, "waiter");
  const json* report = Find(events, "report_result");
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["success"], false);
  EXPECT_EQ((*report)["offline"], true);
  EXPECT_EQ((*report)["queued"], 1);
  EXPECT_NE(Slurp(data / "online-queue.jsonl"), "");

  // The new process is built before the assignment destroys the old one, so the port is free only
  // because Stop ran above. It has to be the same port, as the game is given the same address
  // again.
  own = std::make_unique<ServerProcess>(pg_->Url(), dir_ / "key", std::vector<std::string>{}, port);
  ASSERT_TRUE(own->Up());
  std::string out;
  // A short session that plays no game: starting up has to be enough to send the waiting score.
  Shell(std::string(PW_BINARY) + " --headless --seconds 2 --player waiter --server " + Url(port) +
            " --data-dir " + data.string() + " --trace " + (dir_ / "after.jsonl").string(),
        &out);
  EXPECT_EQ(Slurp(data / "online-queue.jsonl"), "") << out;
  EXPECT_TRUE(Listed("waiter", 41));
}

// The leaderboard screen of a world of its own: the online board, or the local one offline.
class OnlineScreenTest : public LeaderboardServerTest {
 protected:
  // The in-memory database starts empty, so the local board holds only what the test reports.
  void Open(const std::string& url, const std::string& name) {
    log.SetEcho(false);
    db = std::make_unique<pw::Database>(pw::Database::InMemory(log));
    world = std::make_unique<pw::World>(pw::World::Config{}, *db, log);
    pw::OnlineGamesService::Config c;
    c.url = url;
    c.playerName = name;
    c.build = pw::BuildId();
    c.replay = [] { return std::string(); };
    auto service =
        std::make_unique<pw::OnlineGamesService>(*world, *db, c, pw::MakeHttpClient(url));
    // Taken before the move: afterwards the world owns the service, and this pointer is valid as
    // long as the world is.
    games = service.get();
    world->SetGames(std::move(service));
  }
  // Runs frames until the service has answered `action`.
  json FramesUntil(const std::string& action) {
    // The short sleep gives the network real time to answer between frames; 2000 rounds last at
    // least 4 seconds. On a match the function returns before Clear, and without one it returns a
    // null json.
    for (int i = 0; i < 2000; ++i) {
      world->Frame(1.0f / 60);
      for (const auto& e : world->Events().Events())
        if (e["type"].AsString() == "games" && e["action"].AsString() == action)
          return json::parse(e.Dump());
      world->Events().Clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
  }
  // Members are destroyed in reverse order, so the world goes before the database and log it was
  // given.
  pw::Log log;
  std::unique_ptr<pw::Database> db;
  std::unique_ptr<pw::World> world;
  pw::OnlineGamesService* games = nullptr;
};

TEST_F(OnlineScreenTest, TheOnlineBoardShowsTheTopTenAndTheOwnRankBelowThem) {
  // The process id makes the name unique to this run, so the lookup by name below finds the player
  // that signing in registered.
  const std::string name = "viewer" + std::to_string(getpid());
  Open(Url(server_->Port()), name);
  games->Authenticate(nullptr);
  ASSERT_EQ(FramesUntil("signin_result")["success"], true);
  long long me = db_->Run("me", "SELECT id FROM players WHERE name = $1", {name}).Int(0, 0);
  // Eleven players, one more than the screen lists, all far above the viewer's score of 1. The
  // viewer therefore ranks 12th or lower and needs the separate row.
  for (int i = 0; i < 11; ++i) {
    Player p = NewPlayer("high" + std::to_string(i));
    db_->Run("seed", "INSERT INTO bests(board, player_id, score, run_id) VALUES ($1, $2, $3, $4)",
             {kBoard, std::to_string(p.id), "1000000", std::to_string(2000000 + i)});
  }
  db_->Run("seed", "INSERT INTO bests(board, player_id, score, run_id) VALUES ($1, $2, $3, $4)",
           {kBoard, std::to_string(me), "1", "3000000"});

  games->ShowLeaderboard(kBoard);
  json shown = FramesUntil("show_result");
  EXPECT_EQ(shown["online"], true);
  const pw::LeaderboardTable& t = games->Screen().Table();
  EXPECT_EQ(t.top.size(), 10u);
  ASSERT_TRUE(t.hasPlayer);
  EXPECT_EQ(t.player.playerId, std::to_string(me));
  EXPECT_GT(t.player.rank, 11);
  EXPECT_EQ(games->Screen().Status(), "");
  // One more frame draws the table that has just arrived; the draw list is read from it.
  world->Frame(1.0f / 60);
  bool highlighted = false;
  for (const auto& cmd : world->LastGui().DrawList())
    highlighted |= cmd.text == name && cmd.color == pw::LeaderboardScreen::kOwnRowColor;
  EXPECT_TRUE(highlighted) << "the own row, below the top ten, in the own colour";
}

TEST_F(OnlineScreenTest, OfflineTheScreenSaysSoAndShowsTheLocalBoard) {
  // A port nothing listens on, so each request fails as it would without a network.
  Open("http://127.0.0.1:" + std::to_string(FreePort()), "loner");
  games->ReportScore(17, kBoard, nullptr);
  // The score that could not be sent is queued, and it also has to reach the local board, which is
  // checked below.
  EXPECT_EQ(FramesUntil("report_result")["queued"], 1);
  games->ShowLeaderboard(kBoard);
  EXPECT_EQ(FramesUntil("show_result")["online"], false);
  EXPECT_EQ(games->Screen().Status(), "OFFLINE");
  ASSERT_EQ(games->Screen().Table().top.size(), 1u);
  EXPECT_EQ(games->Screen().Table().top[0].best, 17);
  EXPECT_TRUE(games->Offline());
}

}  // namespace
}  // namespace pws::testing
