// The SQLite file and the preferences store, tested on real files in a temporary directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "DatabaseFixture.hpp"
#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"

namespace fs = std::filesystem;

namespace pw {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Opens the SQLite file in the fixture's directory through Database, stores integers through Prefs
// on top of it, and checks what a later open, a second raw connection or the log then shows. Tests
// of persistence let an inner scope destroy the first Database, so the values read afterwards can
// only come from the file. Places that cannot hold a file must leave a working store in memory and
// a warning in the log. The last group opens no database: it changes environment variables to see
// which directory DefaultDataDir picks, and puts them back afterwards.
class DatabaseTest : public testing::DatabaseFixture {};

TEST_F(DatabaseTest, ValuesSurviveClosingAndReopening) {
  {
    Database db = Database::Open(dir.string(), log);
    EXPECT_FALSE(db.InMemoryOnly());
    EXPECT_EQ(db.Path(), DbPath());
    Prefs prefs(db);
    prefs.SetInt("BestScore", 41);
    prefs.SetInt("BestScore", 42);  // overwrite, not a second row
    prefs.SetInt("Negative", -7);
    // The largest 32-bit int, so a narrower column or a lossy conversion would show.
    prefs.SetInt("Big", 2147483647);
    prefs.SetInt("Gone", 5);
    prefs.DeleteKey("Gone");
  }
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  EXPECT_EQ(prefs.GetInt("BestScore"), 42);
  EXPECT_EQ(prefs.GetInt("Negative"), -7);
  EXPECT_EQ(prefs.GetInt("Big"), 2147483647);
  EXPECT_FALSE(prefs.HasKey("Gone"));
  EXPECT_EQ(prefs.GetInt("Gone"), 0);
  // GetInt returning 42 would not rule out a leftover row holding 41, so the rows are counted as
  // well.
  auto rows = db.Prepare("SELECT COUNT(*) FROM prefs WHERE key = 'BestScore'");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.ColumnInt(0), 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DatabaseTest, MissingKeyReadsAsZeroOrTheFallback) {
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  EXPECT_EQ(prefs.GetInt("Nothing"), 0);
  EXPECT_EQ(prefs.GetInt("Nothing", 9), 9);
  EXPECT_FALSE(prefs.HasKey("Nothing"));
  prefs.SetInt("Zero", 0);
  EXPECT_TRUE(prefs.HasKey("Zero"));
  EXPECT_EQ(prefs.GetInt("Zero", 9), 0);  // a stored 0 is not "missing"
}

TEST_F(DatabaseTest, EveryWriteIsVisibleToAnotherConnectionAtOnce) {
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  sqlite3* other = nullptr;
  // A separate connection sees committed data only, so reading the new value here proves that
  // SetInt had committed before it returned.
  ASSERT_EQ(sqlite3_open_v2(DbPath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // The first round inserts the row and the second overwrites it, so both paths of a write are
  // checked.
  for (int value : {3, 4}) {
    prefs.SetInt("Fur", value);
    // SQLite returns zero here while a BEGIN is still waiting for its COMMIT or ROLLBACK.
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0) << "a transaction was left open";
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Fur'", -1, &s, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), value);
    // The statement has to go before its connection: sqlite3_close refuses with SQLITE_BUSY while
    // one is outstanding, and a SELECT left unfinished would keep its read transaction open into
    // the next write.
    sqlite3_finalize(s);
  }
  sqlite3_close(other);
}

TEST_F(DatabaseTest, CreatesTheDataDirectoryWithParents) {
  // Three levels below the fixture's directory, so creating only the last one would not be enough.
  fs::path deep = dir / "a" / "b" / "purrwagon";
  {
    Database db = Database::Open(deep.string(), log);
    EXPECT_FALSE(db.InMemoryOnly());
    Prefs(db).SetInt("LeftHanded", 1);
  }
  EXPECT_TRUE(fs::is_regular_file(deep / "purrwagon.db"));
  Database db = Database::Open(deep.string(), log);
  EXPECT_EQ(Prefs(db).GetInt("LeftHanded"), 1);
}

TEST_F(DatabaseTest, KeysAreStoredAsPlainTextNeverAsSql) {
  // Quotes and semicolons would break or extend a statement built by pasting text, and % and _ are
  // the wildcards of LIKE.
  const std::vector<std::string> keys = {
      "it's", "\"quoted\"", "x'); DROP TABLE prefs; --", "' OR '1'='1", "%",   "_",
      "Fur%", "",           "key with spaces",           "fur\xC3\xA9", "a;b",
  };
  {
    Database db = Database::Open(dir.string(), log);
    Prefs prefs(db);
    prefs.SetInt("Fur1", 100);
    // Only Fur1 is stored at this point, so a lookup through LIKE would match it and answer true.
    EXPECT_FALSE(prefs.HasKey("%")) << "a key was matched as a pattern";
    // Values start at 1 because GetInt gives 0 for a missing key; a lost key can then not pass for
    // a stored one.
    for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], static_cast<int>(i) + 1);
  }
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(prefs.GetInt(keys[i]), static_cast<int>(i) + 1) << "key [" << keys[i] << "]";
  EXPECT_EQ(prefs.GetInt("Fur1"), 100);
  // A key cut at its quote would have stored "it's" under this name.
  EXPECT_EQ(prefs.GetInt("it"), 0);
  auto rows = db.Prepare("SELECT COUNT(*) FROM prefs");
  ASSERT_TRUE(rows.Step());
  // Eleven odd keys and Fur1 make twelve rows; fewer would mean that two keys fell together or
  // that a row was lost.
  EXPECT_EQ(rows.ColumnInt(0), static_cast<int64_t>(keys.size()) + 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DatabaseTest, ListenerHearsEachSuccessfulWriteOnly) {
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  std::vector<std::pair<std::string, int>> heard;
  // Reading the key back inside the callback proves the order: write first, then notify. It holds
  // for a deletion too, which is reported as 0, the same value GetInt gives for a missing key.
  prefs.SetListener([&](const std::string& key, int value) {
    EXPECT_EQ(prefs.GetInt(key), value) << "called before the write";
    heard.emplace_back(key, value);
  });
  prefs.SetInt("BestScore", 12);
  prefs.DeleteKey("BestScore");
  // Taking the table away is a sure way to make the next write fail while the connection stays
  // open.
  ASSERT_TRUE(db.Exec("DROP TABLE prefs"));
  prefs.SetInt("BestScore", 13);  // fails: nothing to hear, an error to read
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"BestScore", 12}, {"BestScore", 0}}));
  EXPECT_EQ(Count(LogLevel::Error), 1);
}

TEST_F(DatabaseTest, AnEmptyFileIsANewDatabaseNotADamagedOne) {
  WriteFile(DbPath(), "");
  Database db = Database::Open(dir.string(), log);
  EXPECT_FALSE(db.InMemoryOnly());
  EXPECT_FALSE(fs::exists(DbPath() + ".damaged-1"));
  EXPECT_TRUE(log.Lines().empty());
}

// [SECTION] places that cannot be written
// Tests run as root, where permission bits do not stop writes; a regular file standing where a
// directory must be stops everyone.
TEST_F(DatabaseTest, UnwritablePlacesKeepValuesInMemoryWithOneWarning) {
  WriteFile(dir / "plain-file", "x");
  // The first place is itself a file; the second would need a directory below a file. Both fail
  // whatever the user's rights.
  for (const fs::path& place : {dir / "plain-file", dir / "plain-file" / "purrwagon"}) {
    // A new log for each place, so that the count of one warning below belongs to this place
    // alone.
    Log quiet;
    quiet.SetEcho(false);
    Database db = Database::Open(place.string(), quiet);
    EXPECT_TRUE(db.InMemoryOnly()) << place;
    Prefs prefs(db);
    prefs.SetInt("BestScore", 7);
    EXPECT_EQ(prefs.GetInt("BestScore"), 7);
    ASSERT_EQ(quiet.Lines().size(), 1u) << place;
    EXPECT_EQ(quiet.Lines()[0].level, LogLevel::Warning);
    EXPECT_NE(quiet.Lines()[0].text.find(place.string()), std::string::npos);
  }
  EXPECT_EQ(ReadFile(dir / "plain-file"), "x");
}

TEST_F(DatabaseTest, ADirectoryWhereTheFileShouldBeFallsBackToMemory) {
  // Here the data directory is fine and only the file's own name is taken.
  fs::create_directory(DbPath());
  Database db = Database::Open(dir.string(), log);
  EXPECT_TRUE(db.InMemoryOnly());
  EXPECT_EQ(Count(LogLevel::Warning), 1);
  EXPECT_EQ(Count(LogLevel::Error), 0);
  EXPECT_TRUE(fs::is_directory(DbPath())) << "the directory must not be moved aside";
}

// [SECTION] the default place
class DefaultDataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unset and empty are kept apart, nullopt against an empty string, so TearDown can restore
    // either one. The text is copied because a later setenv may invalidate the pointer getenv
    // returned.
    for (const char* name : {"XDG_DATA_HOME", "HOME"})
      if (const char* v = getenv(name))
        saved.emplace_back(name, v);
      else
        saved.emplace_back(name, std::nullopt);
  }
  // Runs after a failed assertion too, so changes to the process-wide environment do not leak into
  // the tests that follow.
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(DefaultDataDirTest, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* xdg;
    const char* expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/purrwagon"},
      {nullptr, "/home/cat/.local/share/purrwagon"},
      {"", "/home/cat/.local/share/purrwagon"},
      {"relative/dir", "/home/cat/.local/share/purrwagon"},  // relative values are ignored
  };
  // A fixed HOME makes the expected fallback paths independent of the account running the tests.
  setenv("HOME", "/home/cat", 1);
  for (const Case& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace pw
