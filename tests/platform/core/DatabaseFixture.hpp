// A temporary data directory, real SQLite files in it, and the tools to damage them the way a
// disk, a crash or a curious player does.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.hpp"

namespace pw::testing {

namespace fs = std::filesystem;

// [SECTION] files as another program sees them
inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL on a file through a plain connection, as another program would.
inline void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}
// The first column of the first row; -1 when there is none.
inline int64_t QueryInt(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  int64_t value = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    value = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}
// PRAGMA integrity_check's first line, "ok" for a sound file. Opened for writing, as the game
// opens it, so that a journal left by a crash is played back first.
inline std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string result = "(unreadable)";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  else
    result += std::string(": ") + sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}
inline int64_t PageSize(const std::string& path) {
  return QueryInt(path, "PRAGMA page_size");
}
// The root page of a table or index.
inline int64_t RootPage(const std::string& path, const std::string& name) {
  return QueryInt(path, "SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'");
}
// The first child of an interior b-tree page (a leaf when the tree has two levels).
inline int64_t FirstChild(const std::string& path, int64_t page) {
  std::string bytes = ReadFile(path);
  const size_t at = static_cast<size_t>((page - 1) * PageSize(path)) + (page == 1 ? 100 : 0);
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  const size_t cell = at - (page == 1 ? 100 : 0) + (byte(at + 12) << 8 | byte(at + 13));
  return byte(cell) << 24 | byte(cell + 1) << 16 | byte(cell + 2) << 8 | byte(cell + 3);
}
// Overwrites the bytes at `offset`.
inline void Overwrite(const std::string& path, int64_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void ZeroPage(const std::string& path, int64_t page) {
  const int64_t size = PageSize(path);
  Overwrite(path, (page - 1) * size, std::string(static_cast<size_t>(size), '\0'));
}
// Tells every connection that the file changed (as a writer does), so none reads its cache.
inline void BumpChangeCounter(const std::string& path) {
  std::string bytes = ReadFile(path);
  bytes[27] = static_cast<char>(bytes[27] + 1);
  Overwrite(path, 27, bytes.substr(27, 1));
}

// [SECTION] the fixture
class DatabaseFixture : public ::testing::Test {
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
  // The lines of `level` that contain `part`.
  int Logged(LogLevel level, const std::string& part) const {
    int n = 0;
    for (auto& line : log.Lines())
      n += line.level == level && line.text.find(part) != std::string::npos;
    return n;
  }

  fs::path dir;
  Log log;
};

}  // namespace pw::testing
