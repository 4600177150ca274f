// The game's one SQLite database: the preferences and the local leaderboard (DatabaseSchema).
//
// Opening checks the whole file (PRAGMA integrity_check and the shape of every table). A file
// found damaged, then or later by any read or write that meets SQLITE_CORRUPT or SQLITE_NOTADB,
// is repaired: the rows that can still be read are salvaged into a fresh file, the damaged one
// is kept beside it as purrwagon.db.damaged-N, the log says what was kept and what was lost,
// and the operation that met the damage runs once more.
// The game never stops for its file. It keeps the values in memory for the run, with one
// warning, when the file cannot be written, when it (or its journal) is a symbolic link or not a
// regular file, or when it was written by a newer version of the game; such a file is left as
// it is, and what could be read from it is in memory.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace pw {

class Log;

class Database {
 public:
  // Opens (or creates) DIR/purrwagon.db. Never fails: see the class comment.
  static Database Open(const std::string& dataDir, Log& log);
  // A database that lives in memory only (tests, or a file that cannot be used).
  static Database InMemory(Log& log);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  ~Database();

  bool InMemoryOnly() const { return inMemory_; }
  // The file in use; "" in memory.
  const std::string& Path() const { return path_; }
  // The connection; a repair replaces it, so do not keep it across Guarded calls.
  sqlite3* Handle() const { return db_; }
  Log& GetLog() const { return *log_; }

  // Runs fixed SQL; returns false and logs on failure.
  bool Exec(const char* sql);

  // A prepared statement with bound parameters; finalised when it goes out of scope. A
  // statement that meets a damaged file tells its database, so that Guarded repairs it.
  class Statement {
   public:
    Statement(const Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return stmt_ != nullptr; }
    Statement& Bind(int index, const std::string& text);
    Statement& Bind(int index, int64_t value);
    // Steps once: true while a row is available.
    bool Step();
    // Runs to completion; true on success.
    bool Run();
    bool ColumnIsInt(int col) const;  // the value is an integer (not null, text, real, blob)
    int64_t ColumnInt(int col) const;
    std::string ColumnText(int col) const;

   private:
    const Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
  };
  Statement Prepare(const char* sql) const { return Statement(*this, sql); }

  // Runs `op` (reads or writes through this database, returns a value). When a statement in it
  // met a damaged file, the file is repaired (see the class comment) and `op` runs once more
  // on the fresh one. Statements made in `op` must end with it: a repair replaces Handle().
  template <class Op>
  auto Guarded(Op op) -> decltype(op()) {
    damage_.clear();
    auto result = op();
    if (damage_.empty() || !Repair()) return result;
    damage_.clear();
    return op();
  }

  // How many times this run has replaced the connection after opening, for damage met by a
  // read or a write (the last time, perhaps, by one in memory).
  int Repairs() const { return repairs_; }

 private:
  static constexpr int kMaxRepairs = 3;  // a file that keeps breaking is given up for memory

  Database(sqlite3* db, std::string path, bool inMemory, Log& log);
  static Database OpenPath(const std::string& path, Log& log, const std::string& knownDamage);
  void NoteResult(int rc) const;
  bool Repair();

  sqlite3* db_ = nullptr;
  std::string path_;
  bool inMemory_ = false;
  Log* log_ = nullptr;
  int repairs_ = 0;
  mutable std::string damage_;  // what a statement since the last Guarded call met
};

// Default data directory: $XDG_DATA_HOME/purrwagon, else ~/.local/share/purrwagon.
std::string DefaultDataDir();

}  // namespace pw
