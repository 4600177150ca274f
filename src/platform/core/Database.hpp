// The game's one SQLite database (preferences and the local leaderboard).
// A damaged file is moved aside and a fresh one started; an unwritable directory falls back to
// an in-memory database with one warning. The game never stops for either.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace pw {

class Log;

class Database {
 public:
  // Opens (or creates) DIR/purrwagon.db. Never fails: see the class comment.
  static Database Open(const std::string& dataDir, Log& log);
  // A database that lives in memory only (tests, or an unwritable directory).
  static Database InMemory(Log& log);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  ~Database();

  bool InMemoryOnly() const { return inMemory_; }
  const std::string& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }
  Log& GetLog() const { return *log_; }

  // Runs fixed SQL (schema); returns false and logs on failure.
  bool Exec(const char* sql);

  // A prepared statement with bound parameters; finalised when it goes out of scope.
  class Statement {
   public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    bool Ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, const std::string& text);
    Statement& Bind(int index, int64_t value);
    // Steps once: true while a row is available.
    bool Step();
    // Runs to completion; true on success.
    bool Run();
    int64_t ColumnInt(int col) const;
    std::string ColumnText(int col) const;

   private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
  };
  Statement Prepare(const char* sql) const { return Statement(db_, sql); }

 private:
  Database(sqlite3* db, std::string path, bool inMemory, Log& log);
  sqlite3* db_ = nullptr;
  std::string path_;
  bool inMemory_ = false;
  Log* log_ = nullptr;
};

// Integers under text keys. A missing key reads as 0; every write is committed at once.
class Prefs {
 public:
  explicit Prefs(Database& db);
  int GetInt(const std::string& key) const;
  int GetInt(const std::string& key, int fallback) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Called after every write (the trace records "prefs" events).
  void SetListener(std::function<void(const std::string&, int)> listener) {
    listener_ = std::move(listener);
  }

 private:
  Database* db_;
  std::function<void(const std::string&, int)> listener_;
};

// Default data directory: $XDG_DATA_HOME/purrwagon, else ~/.local/share/purrwagon.
std::string DefaultDataDir();

}  // namespace pw
