/*
 * Checks and builds the database layout from one list of table descriptions, so the check and the
 * creation work from the same entries. ShapeProblem only reads, comparing what the file declares
 * with that list, while EnsureSchema writes inside a single transaction. The check has to come
 * first, because CREATE TABLE IF NOT EXISTS passes over an existing table whatever its columns
 * are. ReadVersion likewise has to run before EnsureSchema, which overwrites the number.
 */
#include "platform/core/DatabaseSchema.hpp"

#include <sqlite3.h>
#include <strings.h>

#include <string>

namespace pw::schema {

namespace {

constexpr const char* kIndexName = "scores_by_board";
constexpr const char* kIndexCreate =
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, player, value)";
// Order counts: the vectors are compared element by element, so this must match the column order
// in kIndexCreate.
const std::vector<std::string> kIndexColumns = {"leaderboard", "player", "value"};

std::string Text(sqlite3_stmt* s, int col) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? text : "";
}

// Runs `sql` (with ?1, if it has one, bound to `name`), calling `row` for each row; the
// SQLite result code.
template <class Row>
int Each(sqlite3* db, const char* sql, const std::string& name, Row row) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_bind_parameter_count(s) > 0)
      sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    // A finished loop ends in SQLITE_DONE; mapping it to SQLITE_OK lets callers test for one
    // value, while a failed step keeps its own code.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

// The kind of the schema object `name` ("table", "view", "index" …), "" when there is none.
int ObjectType(sqlite3* db, const std::string& name, std::string* type) {
  // ShapeProblem reuses one string for all its lookups, so without this a missing table would seem
  // to have the previous one's type.
  type->clear();
  return Each(db, "SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", name,
              [&](sqlite3_stmt* s) { *type = Text(s, 0); });
}

// Compares by position, so reordered columns count as different. The result means something only
// when `rc` is SQLITE_OK.
bool SameColumns(sqlite3* db, const Table& table, int* rc) {
  size_t i = 0;
  bool same = true;
  *rc = Each(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1)", table.name,
             [&](sqlite3_stmt* s) {
               if (i >= table.columns.size()) {
                 same = false;
                 return;
               }
               const Column& c = table.columns[i++];
               same = same && strcasecmp(Text(s, 0).c_str(), c.name) == 0 &&
                      strcasecmp(Text(s, 1).c_str(), c.type) == 0 &&
                      (sqlite3_column_int(s, 2) != 0) == c.notNull &&
                      sqlite3_column_int(s, 3) == c.primaryKey;
             });
  // Catches missing columns: a prefs table with only `key` matches so far but leaves i at 1 of 2.
  return same && i == table.columns.size();
}

std::vector<std::string> IndexColumns(sqlite3* db, int* rc) {
  std::vector<std::string> names;
  *rc = Each(db, "SELECT name FROM pragma_index_info(?1)", kIndexName,
             [&](sqlite3_stmt* s) { names.push_back(Text(s, 0)); });
  return names;
}

}  // namespace

// Salvage picks tables by position (0, 1, 2), so a new one belongs at the end.
const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = {
      {"prefs",
       {{"key", "TEXT", true, 1}, {"value", "INTEGER", true, 0}},
       "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"},
      {"players",
       {{"id", "TEXT", true, 1}, {"name", "TEXT", true, 0}},
       "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL)"},
      {"scores",
       {{"leaderboard", "TEXT", true, 0},
        {"player", "TEXT", true, 0},
        {"value", "INTEGER", true, 0},
        {"at", "INTEGER", true, 0}},
       "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
       " value INTEGER NOT NULL, at INTEGER NOT NULL)"},
  };
  return tables;
}

std::string ShapeProblem(sqlite3* db, int* rc) {
  std::string type;
  for (const Table& table : Tables()) {
    // An empty result here is not a pass; callers must look at `rc` first.
    if ((*rc = ObjectType(db, table.name, &type)) != SQLITE_OK) return "";
    if (type.empty()) continue;
    if (type != "table") return std::string(table.name) + " is a " + type + ", not a table";
    bool same = SameColumns(db, table, rc);
    if (*rc != SQLITE_OK) return "";
    if (!same) return "the table " + std::string(table.name) + " has another shape";
  }
  if ((*rc = ObjectType(db, kIndexName, &type)) != SQLITE_OK) return "";
  if (!type.empty() && type != "index")
    return std::string(kIndexName) + " is a " + type + ", not an index";
  return "";
}

// Needs a connection with no transaction open, since BEGIN fails inside another. After the first
// failure, each later step is skipped.
int EnsureSchema(sqlite3* db) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const Table& table : Tables())
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, table.create, nullptr, nullptr, nullptr);
  // An index holds no data of its own: one of another shape is simply made again.
  std::vector<std::string> columns;
  if (rc == SQLITE_OK) columns = IndexColumns(db, &rc);
  // No columns means no index exists, so there is nothing to drop and the CREATE below makes it.
  if (rc == SQLITE_OK && !columns.empty() && columns != kIndexColumns)
    rc = sqlite3_exec(db, "DROP INDEX scores_by_board", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kIndexCreate, nullptr, nullptr, nullptr);
  const std::string version = "PRAGMA user_version = " + std::to_string(kVersion);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // Autocommit is off only while a transaction is open; if BEGIN failed or SQLite already rolled
  // back, there is nothing to undo.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

int ReadVersion(sqlite3* db, int* rc) {
  int version = -1;
  *rc = Each(db, "PRAGMA user_version", "",
             [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  return *rc == SQLITE_OK ? version : -1;
}

}  // namespace pw::schema
