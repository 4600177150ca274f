// The SQLite file and the preferences store, tested on real files in a temporary directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"

namespace fs = std::filesystem;

namespace pw {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "pwdb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    log.SetEcho(false);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string DbPath() const { return (dir / "purrwagon.db").string(); }
  int Count(LogLevel level) const {
    int n = 0;
    for (auto& line : log.Lines()) n += line.level == level;
    return n;
  }
  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  Log log;
};

TEST_F(DatabaseTest, ValuesSurviveClosingAndReopening) {
  {
    Database db = Database::Open(dir.string(), log);
    EXPECT_FALSE(db.InMemoryOnly());
    EXPECT_EQ(db.Path(), DbPath());
    Prefs prefs(db);
    prefs.SetInt("BestScore", 41);
    prefs.SetInt("BestScore", 42);  // overwrite, not a second row
    prefs.SetInt("Negative", -7);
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
  ASSERT_EQ(sqlite3_open_v2(DbPath().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (int value : {3, 4}) {
    prefs.SetInt("Fur", value);
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0) << "a transaction was left open";
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Fur'", -1, &s, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), value);
    sqlite3_finalize(s);
  }
  sqlite3_close(other);
}

TEST_F(DatabaseTest, CreatesTheDataDirectoryWithParents) {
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
  const std::vector<std::string> keys = {
      "it's", "\"quoted\"", "x'); DROP TABLE prefs; --", "' OR '1'='1", "%",   "_",
      "Fur%", "",           "key with spaces",           "fur\xC3\xA9", "a;b",
  };
  {
    Database db = Database::Open(dir.string(), log);
    Prefs prefs(db);
    prefs.SetInt("Fur1", 100);
    EXPECT_FALSE(prefs.HasKey("%")) << "a key was matched as a pattern";
    for (size_t i = 0; i < keys.size(); ++i) prefs.SetInt(keys[i], static_cast<int>(i) + 1);
  }
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(prefs.GetInt(keys[i]), static_cast<int>(i) + 1) << "key [" << keys[i] << "]";
  EXPECT_EQ(prefs.GetInt("Fur1"), 100);
  EXPECT_EQ(prefs.GetInt("it"), 0);
  auto rows = db.Prepare("SELECT COUNT(*) FROM prefs");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.ColumnInt(0), static_cast<int64_t>(keys.size()) + 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DatabaseTest, ListenerHearsEachSuccessfulWriteOnly) {
  Database db = Database::Open(dir.string(), log);
  Prefs prefs(db);
  std::vector<std::pair<std::string, int>> heard;
  prefs.SetListener([&](const std::string& key, int value) {
    EXPECT_EQ(prefs.GetInt(key), value) << "called before the write";
    heard.emplace_back(key, value);
  });
  prefs.SetInt("BestScore", 12);
  prefs.DeleteKey("BestScore");
  ASSERT_TRUE(db.Exec("DROP TABLE prefs"));
  prefs.SetInt("BestScore", 13);  // fails: nothing to hear, an error to read
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"BestScore", 12}, {"BestScore", 0}}));
  EXPECT_EQ(Count(LogLevel::Error), 1);
}

// [SECTION] damaged files
// A real database whose first table page is overwritten: the header is fine, the tree is not.
void CorruptPagesFile(const std::string& path) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA page_size = 1024; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                 "INSERT INTO prefs SELECT 'key' || i, i FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(1024);
  f << std::string(1024, '\xEE');
}

void OtherShapeFile(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE VIEW prefs AS SELECT 1 AS a", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void GarbageFile(const std::string& path) {
  std::ofstream(path, std::ios::binary) << "these are not the bytes of a database\n";
}

// The magic string of a database followed by a nonsense header.
void BadHeaderFile(const std::string& path) {
  std::ofstream(path, std::ios::binary)
      << std::string("SQLite format 3") + '\0' + std::string(84, '\x7F');
}

struct Damage {
  const char* name;
  void (*make)(const std::string& path);  // leaves a damaged file at path
};

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class DamagedDatabaseTest : public DatabaseTest, public ::testing::WithParamInterface<Damage> {
 protected:
  // Leaves a damaged purrwagon.db behind; returns its bytes.
  std::string Damage() {
    fs::remove(DbPath());
    GetParam().make(DbPath());
    return ReadFile(DbPath());
  }
};

TEST_P(DamagedDatabaseTest, IsMovedAsideToTheFirstFreeNumberAndAFreshOneUsed) {
  for (int n = 1; n <= 2; ++n) {
    std::string damaged = Damage();
    std::string aside = DbPath() + ".damaged-" + std::to_string(n);
    size_t errorsBefore = Count(LogLevel::Error);
    {
      Database db = Database::Open(dir.string(), log);
      EXPECT_FALSE(db.InMemoryOnly());
      EXPECT_EQ(ReadFile(aside), damaged) << "the damaged file was not kept as " << aside;
      ASSERT_EQ(Count(LogLevel::Error), errorsBefore + 1);
      const std::string& text = log.Lines().back().text;
      EXPECT_NE(text.find(DbPath()), std::string::npos) << text;
      EXPECT_NE(text.find(aside), std::string::npos) << text;
      Prefs prefs(db);
      EXPECT_EQ(prefs.GetInt("key1"), 0);
      prefs.SetInt("BestScore", 10 * n);
    }
    Database again = Database::Open(dir.string(), log);
    EXPECT_EQ(Prefs(again).GetInt("BestScore"), 10 * n);
  }
  EXPECT_TRUE(fs::exists(DbPath() + ".damaged-1"));
  EXPECT_FALSE(fs::exists(DbPath() + ".damaged-3"));
  EXPECT_EQ(Count(LogLevel::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedDatabaseTest,
                         ::testing::Values(Damage{"NotADatabase", GarbageFile},
                                           Damage{"BadHeader", BadHeaderFile},
                                           Damage{"CorruptPages", CorruptPagesFile},
                                           Damage{"PrefsOfAnotherShape", OtherShapeFile}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  for (fs::path place : {dir / "plain-file", dir / "plain-file" / "purrwagon"}) {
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
    for (const char* name : {"XDG_DATA_HOME", "HOME"})
      if (const char* v = getenv(name))
        saved.emplace_back(name, v);
      else
        saved.emplace_back(name, std::nullopt);
  }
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
