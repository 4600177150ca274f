// The shape of the game's database file: the preferences (prefs) and the local leaderboard
// (players, scores), the index the leaderboard reads through, and the format number the file
// carries in its user_version.
#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace pw {

namespace schema {

// The format this version of the game reads and writes; files carrying a higher one were
// written by a newer game and are never changed. Files carrying 0 (made before the number was
// kept) have the same tables.
constexpr int kVersion = 1;

struct Column {
  const char* name;
  const char* type;  // declared type, compared without regard to case
  bool notNull;
  int primaryKey;  // position in the primary key, 0 when not part of it
};

struct Table {
  const char* name;
  std::vector<Column> columns;
  const char* create;  // CREATE TABLE IF NOT EXISTS ...
};

// prefs, players and scores, in that order.
const std::vector<Table>& Tables();

// Why the file's tables do not have the game's shape: "" when each of them has it or is
// missing (EnsureSchema then makes it). An index of another shape is no fault: EnsureSchema
// makes it again. `rc` is set to the SQLite result code of reading the file's table list.
std::string ShapeProblem(sqlite3* db, int* rc);

// Creates whatever is missing, remakes the leaderboard index if it has another shape, and
// writes kVersion. Returns the SQLite result code (SQLITE_OK on success).
int EnsureSchema(sqlite3* db);

// The file's user_version; -1 with `rc` set when it cannot be read.
int ReadVersion(sqlite3* db, int* rc);

}  // namespace schema

}  // namespace pw
