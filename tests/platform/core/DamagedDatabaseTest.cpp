// Damaged, odd and foreign database files, made for real by the test: what the game keeps of
// them, where the damaged file goes, and what the log says. Damage found at opening and damage
// met later by a read or a write are handled alike.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DatabaseFixture.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/Prefs.hpp"

namespace fs = std::filesystem;

namespace pw {
namespace {

using namespace testing;  // the file helpers

constexpr int kScoreRows = 2000;  // enough for the scores to fill a tree of many pages

// The file of a player who has played a while: a best of 57, furs 3 and 5 unlocked, fur 3
// selected, and 2000 scores on one leaderboard (the best of them 99).
void MakePlayedFile(const std::string& dataDir, Log& log) {
  Database db = Database::Open(dataDir, log);
  ASSERT_FALSE(db.InMemoryOnly());
  Prefs prefs(db);
  for (auto [key, value] : {std::pair{"BestScore", 57},
                            {"SelectedFur", 3},
                            {"Fur3Unlocked", 1},
                            {"Fur5Unlocked", 1},
                            {"LeftHanded", 1}})
    prefs.SetInt(key, value);
  ASSERT_TRUE(db.Exec("INSERT INTO players VALUES('local:tabby', 'tabby')"));
  ASSERT_TRUE(
      db.Exec(("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(kScoreRows) +
               ") INSERT INTO scores SELECT 'board', 'local:tabby', i % 100, 1700000000 + i FROM n")
                  .c_str()));
}

int64_t Scores(Database& db) {
  auto s = db.Prepare("SELECT COUNT(*) FROM scores");
  return s.Step() ? s.ColumnInt(0) : -1;
}

// [SECTION] the kinds of damage
void OneByteInThePrefsIndex(const std::string& path) {
  const int64_t page = RootPage(path, "sqlite_autoindex_prefs_1");
  const std::string bytes = ReadFile(path);
  const size_t at = bytes.find("BestScore", static_cast<size_t>((page - 1) * PageSize(path)));
  Overwrite(path, static_cast<int64_t>(at) + 8, "f");  // the index now says "BestScorf"
}
void ZeroedPrefsIndex(const std::string& path) {
  ZeroPage(path, RootPage(path, "sqlite_autoindex_prefs_1"));
}
void ZeroedLeaderboardIndex(const std::string& path) {
  ZeroPage(path, RootPage(path, "scores_by_board"));
}
void ZeroedPrefsPage(const std::string& path) {
  ZeroPage(path, RootPage(path, "prefs"));
}
void ZeroedScoresPage(const std::string& path) {
  ZeroPage(path, FirstChild(path, RootPage(path, "scores")));
}
// Cut after the pages of the preferences: the leaderboard is gone.
void TruncatedAfterThePrefs(const std::string& path) {
  fs::resize_file(
      path, static_cast<uintmax_t>((RootPage(path, "sqlite_autoindex_prefs_1")) * PageSize(path)));
}
void RandomBytes(const std::string& path) {
  std::mt19937 random(7);
  std::string bytes(size_t{64} * 1024, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  WriteFile(path, bytes);
}
void ScoresOfAnotherShape(const std::string& path) {
  Sql(path,
      "DROP TABLE scores; CREATE TABLE scores(player TEXT, points INTEGER);"
      "INSERT INTO scores VALUES('tabby', 12)");
}
void ScoresWithoutTheirTime(const std::string& path) {
  Sql(path, "DROP INDEX scores_by_board; ALTER TABLE scores DROP COLUMN at");
}
void PrefsWithoutAKey(const std::string& path) {
  Sql(path,
      "CREATE TABLE p2(key TEXT NOT NULL, value INTEGER NOT NULL); INSERT INTO p2 SELECT * FROM "
      "prefs; DROP TABLE prefs; ALTER TABLE p2 RENAME TO prefs");
}
// Sign-in would fail on every run: the players have no names.
void PlayersWithoutNames(const std::string& path) {
  Sql(path, "DROP TABLE players; CREATE TABLE players(id TEXT PRIMARY KEY NOT NULL)");
}
void NewerFormat(const std::string& path) {
  Sql(path, "PRAGMA user_version = 2");
}
void OutOfRangeValues(const std::string& path) {
  Sql(path,
      "UPDATE prefs SET value = 10000000000 WHERE key = 'BestScore';"
      "UPDATE prefs SET value = 4294967297 WHERE key = 'Fur5Unlocked';"
      "UPDATE prefs SET value = 'yes' WHERE key = 'Fur3Unlocked'");
}
// purrwagon.db points at the player's real file, kept elsewhere.
void LinkToAnotherFile(const std::string& path) {
  fs::rename(path, path + ".elsewhere");
  fs::create_symlink(path + ".elsewhere", path);
}
void LinkedJournal(const std::string& path) {
  WriteFile(path + ".elsewhere", "a file the game must not write");
  fs::create_symlink(path + ".elsewhere", path + "-journal");
}

// [SECTION] the table
enum class Outcome {
  Repaired,  // salvaged into a fresh file; the damaged one kept as .damaged-1; one error line
  Memory,    // the file is left as it is; values in memory for the run; one warning
  Kept,      // the file is sound and stays; odd values read as missing, one warning each
};

struct DamageCase {
  const char* name;
  void (*damage)(const std::string& path);
  Outcome outcome;
  const char* message;  // part of the line that tells of it
  int best;             // "BestScore" afterwards
  int fur3, fur5;       // the unlocks afterwards
  int64_t minScores, maxScores;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

const DamageCase kCases[] = {
    {"OneByteInThePrefsIndex", OneByteInThePrefsIndex, Outcome::Repaired,
     "missing from index sqlite_autoindex_prefs_1", 57, 1, 1, kScoreRows, kScoreRows},
    {"ZeroedPrefsIndex", ZeroedPrefsIndex, Outcome::Repaired, "lost nothing that could be found",
     57, 1, 1, kScoreRows, kScoreRows},
    {"ZeroedLeaderboardIndex", ZeroedLeaderboardIndex, Outcome::Repaired,
     "kept the preferences BestScore", 57, 1, 1, kScoreRows, kScoreRows},
    {"ZeroedPrefsPage", ZeroedPrefsPage, Outcome::Repaired, "lost the rows of prefs", 0, 0, 0,
     kScoreRows, kScoreRows},
    {"ZeroedScoresPage", ZeroedScoresPage, Outcome::Repaired, "lost the rows of scores in 1", 57, 1,
     1, kScoreRows * 9 / 10, kScoreRows - 1},
    {"TruncatedAfterThePrefs", TruncatedAfterThePrefs, Outcome::Repaired,
     "kept the preferences BestScore, SelectedFur, Fur3Unlocked, Fur5Unlocked and LeftHanded", 57,
     1, 1, 0, 0},
    {"RandomBytes", RandomBytes, Outcome::Repaired, "file is not a database", 0, 0, 0, 0, 0},
    {"ScoresOfAnotherShape", ScoresOfAnotherShape, Outcome::Repaired,
     "the table scores has another shape", 57, 1, 1, 0, 0},
    {"ScoresWithoutTheirTime", ScoresWithoutTheirTime, Outcome::Repaired,
     "the table scores has another shape", 57, 1, 1, kScoreRows, kScoreRows},
    {"PrefsWithoutAKey", PrefsWithoutAKey, Outcome::Repaired, "the table prefs has another shape",
     57, 1, 1, kScoreRows, kScoreRows},
    {"PlayersWithoutNames", PlayersWithoutNames, Outcome::Repaired,
     "the table players has another shape", 57, 1, 1, kScoreRows, kScoreRows},
    {"NewerFormat", NewerFormat, Outcome::Memory, "newer version of the game (format 2", 57, 1, 1,
     kScoreRows, kScoreRows},
    {"OutOfRangeValues", OutOfRangeValues, Outcome::Kept, "not an int", 0, 0, 0, kScoreRows,
     kScoreRows},
    {"LinkToAnotherFile", LinkToAnotherFile, Outcome::Memory, "purrwagon.db is a symbolic link", 0,
     0, 0, 0, 0},
    {"LinkedJournal", LinkedJournal, Outcome::Memory, "purrwagon.db-journal is a symbolic link", 0,
     0, 0, 0, 0},
};

class DamageTableTest : public DatabaseFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTableTest, KeepsWhatCanBeReadAndSaysWhatHappened) {
  const DamageCase& c = GetParam();
  MakePlayedFile(dir.string(), log);
  c.damage(DbPath());
  const std::string damaged = ReadFile(DbPath());
  const std::string elsewhere = ReadFile(DbPath() + ".elsewhere");
  const std::string aside = DbPath() + ".damaged-1";
  const size_t linesBefore = log.Lines().size();
  {
    Database db = Database::Open(dir.string(), log);
    Prefs prefs(db);
    EXPECT_EQ(prefs.GetInt("BestScore"), c.best);
    EXPECT_EQ(prefs.GetInt("BestScore"), c.best);  // read twice, told once
    EXPECT_EQ(prefs.GetInt("Fur3Unlocked"), c.fur3);
    EXPECT_EQ(prefs.GetInt("Fur5Unlocked"), c.fur5);
    EXPECT_GE(Scores(db), c.minScores);
    EXPECT_LE(Scores(db), c.maxScores);
    EXPECT_EQ(db.InMemoryOnly(), c.outcome == Outcome::Memory);

    const LogLevel level = c.outcome == Outcome::Repaired ? LogLevel::Error : LogLevel::Warning;
    EXPECT_EQ(Logged(level, c.message), c.outcome == Outcome::Kept ? 3 : 1);
    EXPECT_EQ(log.Lines().size() - linesBefore, c.outcome == Outcome::Kept ? 3u : 1u)
        << log.Lines().back().text;
    if (c.outcome == Outcome::Repaired) {
      EXPECT_EQ(ReadFile(aside), damaged) << "the damaged file was not kept as " << aside;
      EXPECT_EQ(Logged(LogLevel::Error, aside), 1);
      EXPECT_EQ(IntegrityOf(DbPath()), "ok");
    } else {
      EXPECT_FALSE(fs::exists(aside));
    }
    prefs.SetInt("BestScore", 40);  // a game over
    EXPECT_EQ(prefs.GetInt("BestScore"), 40);
  }
  if (c.outcome == Outcome::Memory) {
    EXPECT_EQ(ReadFile(DbPath()), damaged) << "a file the game may not use was changed";
    EXPECT_EQ(ReadFile(DbPath() + ".elsewhere"), elsewhere) << "a link was followed";
  }
  if (c.outcome != Outcome::Repaired) return;
  // The repaired file is sound: opening it again finds nothing to say.
  const size_t linesAfter = log.Lines().size();
  Database again = Database::Open(dir.string(), log);
  EXPECT_EQ(Prefs(again).GetInt("BestScore"), 40);
  EXPECT_EQ(Prefs(again).GetInt("Fur3Unlocked"), c.fur3);
  EXPECT_EQ(log.Lines().size(), linesAfter);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamageTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] damage met after opening
// Breaks the open file behind the game's back, as a failing disk would.
void BreakPrefsIndex(const std::string& path) {
  ZeroedPrefsIndex(path);
  BumpChangeCounter(path);
}
void BreakPrefsPage(const std::string& path) {
  ZeroedPrefsPage(path);
  BumpChangeCounter(path);
}

int ReadBest(Prefs& p) {
  return p.GetInt("BestScore");
}
int WriteBest(Prefs& p) {
  p.SetInt("BestScore", 60);
  return p.GetInt("BestScore");
}

struct LaterCase {
  const char* name;
  void (*damage)(const std::string& path);
  int (*op)(Prefs& prefs);  // returns "BestScore" as the game sees it afterwards
  int best;
  const char* putBack;  // the lost values this run had read, put back with one warning
};

const LaterCase kLaterCases[] = {
    {"ReadMeetsADamagedIndex", BreakPrefsIndex, ReadBest, 57, ""},
    {"WriteMeetsADamagedIndex", BreakPrefsIndex, WriteBest, 60, ""},
    {"ReadMeetsALostPage", BreakPrefsPage, ReadBest, 57, "had lost BestScore, Fur3Unlocked;"},
    {"WriteMeetsALostPage", BreakPrefsPage, WriteBest, 60, "had lost Fur3Unlocked;"},
};

void PrintTo(const LaterCase& c, std::ostream* os) {
  *os << c.name;
}

class DamageMetLaterTest : public DatabaseFixture,
                           public ::testing::WithParamInterface<LaterCase> {};

TEST_P(DamageMetLaterTest, IsRepairedAndTheOperationRunsAgain) {
  MakePlayedFile(dir.string(), log);
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  ASSERT_EQ(prefs.GetInt("Fur3Unlocked"), 1);  // what the title reads at start
  ASSERT_EQ(prefs.GetInt("BestScore"), 57);
  const size_t errorsBefore = Count(LogLevel::Error);
  GetParam().damage(DbPath());
  EXPECT_EQ(GetParam().op(prefs), GetParam().best);
  EXPECT_EQ(Logged(LogLevel::Warning, "had lost"), *GetParam().putBack ? 1 : 0);
  if (*GetParam().putBack) {
    EXPECT_EQ(Logged(LogLevel::Warning, GetParam().putBack), 1);
  }
  EXPECT_EQ(Count(LogLevel::Error), errorsBefore + 1);
  EXPECT_EQ(Logged(LogLevel::Error, "database disk image is malformed"), 1);
  EXPECT_TRUE(fs::exists(DbPath() + ".damaged-1"));
  EXPECT_EQ(db.Repairs(), 1);
  EXPECT_FALSE(db.InMemoryOnly());
  EXPECT_EQ(prefs.GetInt("Fur3Unlocked"), 1);
  EXPECT_EQ(Prefs(db).GetInt("BestScore"), GetParam().best) << "not only in memory";
  EXPECT_EQ(Scores(db), kScoreRows);
  EXPECT_EQ(IntegrityOf(DbPath()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Operations, DamageMetLaterTest, ::testing::ValuesIn(kLaterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The leaderboard server's address is the one text preference; a repair keeps it as it was.
TEST_F(DatabaseFixture, ARepairKeepsATextPreference) {
  MakePlayedFile(dir.string(), log);
  Sql(DbPath(), "INSERT INTO prefs VALUES('LeaderboardServer', 'http://127.0.0.1:8081')");
  ZeroedPrefsIndex(DbPath());
  Database db = Database::Open(dir.string(), log);
  EXPECT_EQ(Logged(LogLevel::Error, "lost nothing that could be found"), 1);
  auto s = db.Prepare(
      "SELECT value FROM prefs WHERE key = 'LeaderboardServer'"
      " AND typeof(value) = 'text'");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.ColumnText(0), "http://127.0.0.1:8081");
  EXPECT_EQ(Prefs(db).GetInt("BestScore"), 57);
}

// A disk that keeps breaking the file must not leave a trail of damaged copies behind.
TEST_F(DatabaseFixture, AFileThatKeepsBreakingIsGivenUpForMemoryKeepingItsValues) {
  MakePlayedFile(dir.string(), log);
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  for (int round = 1; round <= 4; ++round) {
    BreakPrefsIndex(DbPath());
    prefs.SetInt("BestScore", 60 + round);
    EXPECT_EQ(prefs.GetInt("BestScore"), 60 + round);
  }
  EXPECT_TRUE(db.InMemoryOnly());
  EXPECT_EQ(prefs.GetInt("Fur5Unlocked"), 1);
  EXPECT_TRUE(fs::exists(DbPath() + ".damaged-3"));
  EXPECT_FALSE(fs::exists(DbPath() + ".damaged-4"));
  EXPECT_EQ(Logged(LogLevel::Warning, "was damaged again"), 1);
}

// [SECTION] where the damaged file goes
void GarbageFile(const std::string& path) {
  WriteFile(path, "these are not the bytes of a database\n");
}
// The magic string of a database followed by a nonsense header.
void BadHeaderFile(const std::string& path) {
  WriteFile(path, std::string("SQLite format 3") + '\0' + std::string(84, '\x7F'));
}
// A database of its own whose first table page is overwritten: the header is fine, the tree
// is not.
void CorruptPagesFile(const std::string& path) {
  Sql(path,
      "PRAGMA page_size = 1024; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
      "INSERT INTO prefs SELECT 'key' || i, i FROM n;");
  Overwrite(path, 1024, std::string(1024, '\xEE'));
}
void PrefsAsAView(const std::string& path) {
  Sql(path, "CREATE VIEW prefs AS SELECT 1 AS a");
}

struct Damage {
  const char* name;
  void (*make)(const std::string& path);  // leaves a damaged file at path
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class MovedAsideTest : public DatabaseFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(MovedAsideTest, ToTheFirstFreeNumberWhileAFreshOneIsUsed) {
  for (int n = 1; n <= 2; ++n) {
    fs::remove(DbPath());
    GetParam().make(DbPath());
    const std::string damaged = ReadFile(DbPath());
    const std::string aside = DbPath() + ".damaged-" + std::to_string(n);
    const int errorsBefore = Count(LogLevel::Error);
    {
      Database db = Database::Open(dir.string(), log);
      EXPECT_FALSE(db.InMemoryOnly());
      EXPECT_EQ(ReadFile(aside), damaged) << "the damaged file was not kept as " << aside;
      ASSERT_EQ(Count(LogLevel::Error), errorsBefore + 1);
      const std::string& text = log.Lines().back().text;
      EXPECT_NE(text.find(DbPath()), std::string::npos) << text;
      EXPECT_NE(text.find(aside), std::string::npos) << text;
      Prefs(db).SetInt("BestScore", 10 * n);
    }
    Database again = Database::Open(dir.string(), log);
    EXPECT_EQ(Prefs(again).GetInt("BestScore"), 10 * n);
  }
  EXPECT_TRUE(fs::exists(DbPath() + ".damaged-1"));
  EXPECT_FALSE(fs::exists(DbPath() + ".damaged-3"));
  EXPECT_FALSE(fs::exists(DbPath() + ".salvage"));
  EXPECT_EQ(Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovedAsideTest,
                         ::testing::Values(Damage{"NotADatabase", GarbageFile},
                                           Damage{"BadHeader", BadHeaderFile},
                                           Damage{"CorruptPages", CorruptPagesFile},
                                           Damage{"PrefsAsAView", PrefsAsAView}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
