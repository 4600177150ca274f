// The real game killed with SIGKILL a hundred times: at random moments, and just before one of
// its writes to the database (at start-up, at a fur unlock, at the game over, and in the middle
// of repairing a damaged file; the preloaded WriteKiller picks the write). After every kill the
// file passes integrity_check, its best score is never lower and no unlock is lost. Four chains
// of runs go side by side, each on its own data directory; everything is seeded, so a failure
// names the chain and the run to look at again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DatabaseFixture.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace pw {
namespace {

using namespace testing;  // the file helpers

constexpr int kChains = 4;
constexpr uint32_t kSeed = 20261225;
// A plan whose run ends before its kill is tried again; the first run of each kind always
// does, since it is run whole to learn how long the kind takes.
constexpr int kAttemptsPerPlan = 4;
constexpr double kRunLimitSeconds = 60;  // a run that takes longer has hung

// What a run does. Title: the autopilot asks to play with a locked fur, so a video unlocks it.
// DamagedStart: the same, from a file whose prefs index was zeroed, so start-up repairs it.
// Score: a game nobody drives, to its game over (score 0: only the report is written).
// Best: the autopilot plays a game to its game over, over a best lowered to beat.
enum class Kind { Title, DamagedStart, Score, Best };
enum class KillAt { Moment, Write, GameOverWrite };

struct Plan {
  Kind kind;
  KillAt at;
};

// The last writes of a game run, those of its game over: the score report, and the best before
// it when the game beats it.
long GameOverWrites(Kind kind) {
  return kind == Kind::Best ? 26 : 14;
}

// What the file holds that must never go back.
struct Saved {
  int64_t best = 0;
  std::set<std::string> unlocked;
  int64_t boardBest = -1;
};

// What a whole run of one kind took, learnt from the last run of that kind that was not killed.
struct Calibration {
  long writes = 0;
  double seconds = 0;
};

// One player's data directory and the runs on it.
class Chain {
 public:
  Chain(int index, fs::path dir) : index_(index), dir_(std::move(dir)), random_(kSeed + index) {}

  void Execute(const std::vector<Plan>& plans) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "start.txt") << "2.0 key_down return\n2.1 key_up return\n";
    Settle();
    for (const Plan& plan : plans) {
      if (!failures_.empty()) return;
      for (int attempt = 0; attempt < kAttemptsPerPlan; ++attempt)
        if (Try(plan)) break;
    }
  }

  int kills = 0;
  std::vector<std::string> failures_;

 private:
  std::string Db() const { return (dir_ / "purrwagon.db").string(); }
  std::string Where() const {
    return "chain " + std::to_string(index_) + ", run " + std::to_string(runs_) + ": ";
  }
  void Fail(const std::string& what) { failures_.push_back(Where() + what); }

  // Runs the game plainly until the file is sound (the first run makes it).
  void Settle() {
    for (int i = 0; i < 2 && IntegrityOf(Db()) != "ok"; ++i) Launch({"--seconds", "0.1"}, 0, 0);
    if (IntegrityOf(Db()) != "ok") Fail("the game does not repair its file: " + IntegrityOf(Db()));
    if (failures_.empty()) Check(false);
  }

  // One attempt at a plan; true when the run was killed.
  bool Try(const Plan& plan) {
    Prepare(plan.kind);
    const std::string planted = plan.kind == Kind::DamagedStart ? ReadFile(Db()) : "";
    Calibration& cal = calibration_[plan.kind];
    long atWrite = 0;
    double atSecond = 0;
    if (cal.writes > 0 && plan.at == KillAt::Moment)
      atSecond = std::uniform_real_distribution<double>(0.0, cal.seconds)(random_);
    if (cal.writes > 0 && plan.at == KillAt::Write)
      atWrite = std::uniform_int_distribution<long>(1, cal.writes)(random_);
    if (cal.writes > 0 && plan.at == KillAt::GameOverWrite)
      atWrite = std::uniform_int_distribution<long>(
          std::max(1L, cal.writes - GameOverWrites(plan.kind)), cal.writes)(random_);
    const auto start = std::chrono::steady_clock::now();
    const bool killed = Launch(Arguments(plan.kind), atWrite, atSecond);
    if (!killed) {
      cal.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::ifstream(dir_ / "writes") >> cal.writes;
    }
    kills += killed;
    // A kill before the repair was complete leaves the damaged file as it was; that is sound.
    const bool untouched = !planted.empty() && ReadFile(Db()) == planted;
    Check(untouched);
    if (untouched) Settle();
    return killed;
  }

  std::vector<std::string> Arguments(Kind kind) {
    const std::string seed = std::to_string(std::uniform_int_distribution<int>(1, 9)(random_));
    switch (kind) {
      case Kind::Title:
      case Kind::DamagedStart:
        return {"--demo", "--seconds", "3"};
      case Kind::Score:
        return {"--seconds", "70", "--input", (dir_ / "start.txt").string()};
      case Kind::Best:
        return {"--demo", "--seconds", "200", "--seed", seed};
    }
    return {};
  }

  // The test's own changes between runs, as a player would make them: choose a fur, and lower
  // the best so the next game beats it. The floor follows them.
  void Prepare(Kind kind) {
    std::vector<int> locked, usable = {0};
    for (int fur = 1; fur <= 10; ++fur)
      (saved_.unlocked.count("Fur" + std::to_string(fur) + "Unlocked") ? usable : locked)
          .push_back(fur);
    auto pick = [&](const std::vector<int>& from) {
      return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    };
    std::string sql;
    if (kind == Kind::Title || kind == Kind::DamagedStart) {
      if (locked.empty()) {  // every fur is unlocked: lock them again
        sql += "DELETE FROM prefs WHERE key LIKE 'Fur%Unlocked';";
        saved_.unlocked.clear();
        locked = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
      }
      sql += "INSERT OR REPLACE INTO prefs VALUES('SelectedFur', " + std::to_string(pick(locked)) +
             ");";
    } else {
      sql += "INSERT OR REPLACE INTO prefs VALUES('SelectedFur', " + std::to_string(pick(usable)) +
             ");";
    }
    if (kind == Kind::Best) {
      saved_.best = std::uniform_int_distribution<int>(0, 30)(random_);
      sql +=
          "INSERT OR REPLACE INTO prefs VALUES('BestScore', " + std::to_string(saved_.best) + ");";
    }
    Sql(Db(), sql);
    if (kind == Kind::DamagedStart) ZeroPage(Db(), RootPage(Db(), "sqlite_autoindex_prefs_1"));
  }

  // Runs the game to its end, or kills it before write `atWrite` or after `atSecond` seconds;
  // true when it died of SIGKILL.
  bool Launch(std::vector<std::string> extra, long atWrite, double atSecond) {
    ++runs_;
    std::vector<std::string> args = {PW_BINARY, "--headless", "--fps",
                                     "20",      "--data-dir", dir_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + PW_WRITE_KILLER,
                                    "PW_KILL_AT_WRITE=" + std::to_string(atWrite),
                                    "PW_WRITE_COUNT=" + (dir_ / "writes").string()};
    // A sanitizer runtime of its own (GCC's) would refuse to come after the preloaded killer.
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      if (var.rfind("ASAN_OPTIONS=", 0) == 0)
        asan = var + ":verify_asan_link_order=0";
      else if (var.rfind("LD_PRELOAD=", 0) != 0)
        env.push_back(var);
    }
    env.push_back(asan);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    fs::remove(dir_ / "writes");
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
      Fail("cannot start the game");
      return false;
    }
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if ((atSecond > 0 && elapsed >= atSecond) || elapsed > kRunLimitSeconds) {
        if (elapsed > kRunLimitSeconds) Fail("the game ran for over a minute");
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Fail("the game failed with status " + std::to_string(status));
    return killed;
  }

  // The file as the next start of the game finds it: sound, and holding no less than before.
  void Check(bool damagedAsPlanted) {
    const std::string integrity = IntegrityOf(Db());
    if (!damagedAsPlanted && integrity != "ok") return Fail("integrity_check: " + integrity);
    Saved now = Read();
    if (now.best < saved_.best)
      Fail("the best score fell from " + std::to_string(saved_.best) + " to " +
           std::to_string(now.best));
    for (const std::string& key : saved_.unlocked)
      if (!now.unlocked.count(key)) Fail(key + " was lost");
    if (now.boardBest < saved_.boardBest) Fail("the leaderboard's best fell");
    saved_ = now;
  }

  // Reads through the tables, never an index, so that a damaged index changes nothing.
  Saved Read() {
    Saved s;
    s.best = QueryInt(Db(), "SELECT MAX(value) FROM prefs NOT INDEXED WHERE key = 'BestScore'");
    s.boardBest = QueryInt(Db(), "SELECT MAX(value) FROM scores NOT INDEXED");
    for (int fur = 1; fur <= 10; ++fur) {
      const std::string key = "Fur" + std::to_string(fur) + "Unlocked";
      if (QueryInt(Db(), "SELECT MAX(value) FROM prefs NOT INDEXED WHERE key = '" + key + "'") == 1)
        s.unlocked.insert(key);
    }
    return s;
  }

  int index_;
  fs::path dir_;
  std::mt19937 random_;
  std::map<Kind, Calibration> calibration_;
  Saved saved_;
  int runs_ = 0;
};

// The hundred kills: where they fall, and in which kind of run.
std::vector<Plan> HundredKills() {
  const std::pair<Plan, int> counts[] = {
      {{Kind::Title, KillAt::Moment}, 20},       {{Kind::Title, KillAt::Write}, 20},
      {{Kind::DamagedStart, KillAt::Write}, 10}, {{Kind::Score, KillAt::Moment}, 10},
      {{Kind::Score, KillAt::Write}, 5},         {{Kind::Score, KillAt::GameOverWrite}, 15},
      {{Kind::Best, KillAt::Write}, 5},          {{Kind::Best, KillAt::GameOverWrite}, 15},
  };
  std::vector<Plan> plans;
  for (auto& [plan, n] : counts) plans.insert(plans.end(), static_cast<size_t>(n), plan);
  std::mt19937 random(kSeed);
  std::shuffle(plans.begin(), plans.end(), random);
  return plans;
}

TEST(DatabaseKillTest, AHundredKillsNeverLoseTheBestOrAnUnlock) {
  std::string pattern = (fs::path(::testing::TempDir()) / "pwkill-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const std::vector<Plan> plans = HundredKills();
  std::vector<Chain> chains;
  chains.reserve(kChains);
  for (int i = 0; i < kChains; ++i) chains.emplace_back(i, root / ("chain-" + std::to_string(i)));
  std::vector<std::thread> threads;
  threads.reserve(kChains);
  for (int i = 0; i < kChains; ++i)
    threads.emplace_back([&, i] {
      std::vector<Plan> mine;
      for (size_t p = static_cast<size_t>(i); p < plans.size(); p += kChains)
        mine.push_back(plans[p]);
      chains[static_cast<size_t>(i)].Execute(mine);
    });
  for (auto& t : threads) t.join();
  int kills = 0;
  for (Chain& c : chains) {
    for (const std::string& f : c.failures_) ADD_FAILURE() << f;
    kills += c.kills;
  }
  EXPECT_EQ(kills, static_cast<int>(plans.size()));
  if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
}  // namespace pw
