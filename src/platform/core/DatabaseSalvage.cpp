#include "platform/core/DatabaseSalvage.hpp"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/core/DatabaseSchema.hpp"

namespace pw {

namespace {

// Bounds the work on a file that is damaged all over.
constexpr int kMaxDamagedParts = 1000;
constexpr size_t kMaxNamedKeys = 12;  // keys named in the summary; the rest are counted

// One table's readable rows, in rowid order. The scan reads the table's own tree (NOT INDEXED),
// so a damaged index costs nothing; where a row cannot be read, it looks for the first rowid
// from which the table reads again and goes on from there.
class TableScan {
 public:
  using Row = std::function<void(sqlite3_stmt*)>;  // columns 1… are the selected ones

  TableScan(sqlite3* db, const std::string& table, const std::string& columns)
      : db_(db), from_(columns + " FROM \"" + table + "\" NOT INDEXED") {}

  // Calls `row` for each readable row; the number of damaged parts stepped over.
  int Run(const Row& row, std::string* error) {
    const std::string sql = "SELECT rowid, " + from_ + " WHERE rowid >= ?1 ORDER BY rowid";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      return PlainScan(row, error);  // a table without rowids: read it in one go
    }
    int64_t start = INT64_MIN;
    int damaged = 0;
    while (damaged < kMaxDamagedParts) {
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, start);
      int rc = SQLITE_OK;
      bool last = false;
      while (!last && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        row(s);
        int64_t rowid = sqlite3_column_int64(s, 0);
        last = rowid == INT64_MAX;
        start = rowid + (last ? 0 : 1);
      }
      if (last || rc == SQLITE_DONE) break;
      ++damaged;
      if (error->empty()) *error = sqlite3_errmsg(db_);
      std::optional<int64_t> next = NextReadable(s, start);
      if (!next) break;
      start = *next;
    }
    sqlite3_finalize(s);
    return damaged;
  }

 private:
  enum class Probe { Readable, Unreadable };

  // Can the first row at or after `rowid` be read?
  Probe At(sqlite3_stmt* s, int64_t rowid) {
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, rowid);
    int rc = sqlite3_step(s);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? Probe::Readable : Probe::Unreadable;
  }

  // The smallest rowid above `failed` from which the table reads again: steps out in growing
  // strides past the damaged part, then halves back to its end. Empty when nothing after it
  // can be read.
  std::optional<int64_t> NextReadable(sqlite3_stmt* s, int64_t failed) {
    const uint64_t room = static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(failed);
    uint64_t bad = 0;  // offsets from `failed` known unreadable
    uint64_t good = 0;
    for (uint64_t step = 1;; step = step > room / 2 ? room : step * 2) {
      if (At(s, static_cast<int64_t>(static_cast<uint64_t>(failed) + step)) == Probe::Readable) {
        good = step;
        break;
      }
      bad = step;
      if (step == room) return std::nullopt;
    }
    while (good - bad > 1) {
      uint64_t mid = bad + (good - bad) / 2;
      if (At(s, static_cast<int64_t>(static_cast<uint64_t>(failed) + mid)) == Probe::Readable)
        good = mid;
      else
        bad = mid;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(failed) + good);
  }

  int PlainScan(const Row& row, std::string* error) {
    const std::string sql = "SELECT 0, " + from_;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    if (rc != SQLITE_DONE && error->empty()) *error = sqlite3_errmsg(db_);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? 0 : 1;
  }

  sqlite3* db_;
  std::string from_;  // "columns FROM table NOT INDEXED"
};

bool IsText(sqlite3_stmt* s, int col) {
  return sqlite3_column_type(s, col) == SQLITE_TEXT;
}
bool IsInt64(sqlite3_stmt* s, int col) {
  return sqlite3_column_type(s, col) == SQLITE_INTEGER;
}
std::string Text(sqlite3_stmt* s, int col) {
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : "";
}

// The column list to read `table` by, from what the damaged file declares; "" with `why` set
// when the table cannot be read, and "" alone when the file has no such table. A missing `at`
// (when a score was made) reads as 0.
std::string ColumnsToRead(sqlite3* db, const schema::Table& table, std::string* why) {
  std::string type;
  std::set<std::string> present;
  auto query = [&](const char* sql, auto onRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(s, 1, table.name, -1, SQLITE_STATIC);
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) onRow(s);
    }
    if (rc != SQLITE_DONE && why->empty())
      *why = std::string("the table list cannot be read: ") + sqlite3_errmsg(db);
    sqlite3_finalize(s);
  };
  query("SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE",
        [&](sqlite3_stmt* s) { type = Text(s, 0); });
  if (!why->empty() || type.empty()) return "";
  if (type != "table") {
    *why = "it is a " + type;
    return "";
  }
  query("SELECT lower(name) FROM pragma_table_info(?1)",
        [&](sqlite3_stmt* s) { present.insert(Text(s, 0)); });
  if (!why->empty()) return "";
  std::string list;
  for (const schema::Column& c : table.columns) {
    std::string column = c.name;
    if (!present.count(column)) {
      if (column != "at") {
        *why = "it has no column " + column;
        return "";
      }
      column = "0";
    }
    list += (list.empty() ? "" : ", ") + column;
  }
  return list;
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string JoinAnd(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i)
    out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return out;
}

// Writes rows into the fresh database through one prepared statement.
class Writer {
 public:
  Writer(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Writer() { sqlite3_finalize(s_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  Writer& Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Writer& Int(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  bool Run() {
    bool ok = s_ && sqlite3_step(s_) == SQLITE_DONE;
    sqlite3_reset(s_);
    return ok;
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

struct Salvager {
  sqlite3* from;
  sqlite3* to;
  SalvageReport report;
  std::map<std::string, int> rowsPerKey;

  void Table(const schema::Table& table, const TableScan::Row& row) {
    std::string why;
    std::string columns = ColumnsToRead(from, table, &why);
    if (!why.empty())
      report.lost.push_back("the table " + std::string(table.name) + " (" + why + ")");
    if (columns.empty()) return;
    std::string error;
    int damaged = TableScan(from, table.name, columns).Run(row, &error);
    if (damaged > 0)
      report.lost.push_back("the rows of " + std::string(table.name) + " in " +
                            std::to_string(damaged) + " damaged part" + (damaged > 1 ? "s" : "") +
                            " (" + error + ")");
  }

  void Prefs() {
    Writer put(to,
               "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
               " ON CONFLICT(key) DO UPDATE SET value = max(value, excluded.value)");
    int keyless = 0;
    Table(schema::Tables()[0], [&](sqlite3_stmt* s) {
      if (!IsText(s, 1)) {
        ++keyless;
        return;
      }
      const std::string key = Text(s, 1);
      const int64_t value = sqlite3_column_int64(s, 2);
      // Text values are settings of the program's own (the leaderboard server's address), kept
      // as they were stored.
      const bool text = IsText(s, 2);
      if (!text && (!IsInt64(s, 2) || value < INT_MIN || value > INT_MAX)) {
        report.lost.push_back("the preference " + Printable(key) + " (its value is not an int)");
      } else if (!(text ? put.Text(1, key).Text(2, Text(s, 2)) : put.Text(1, key).Int(2, value))
                      .Run()) {
        report.lost.push_back("the preference " + Printable(key) + " (" + sqlite3_errmsg(to) + ")");
      } else if (rowsPerKey[key]++ == 0) {
        report.prefs.push_back(key);
      }
    });
    if (keyless)
      report.lost.push_back(Count(keyless, "preference", "preferences") + " without a key");
  }

  void Players() {
    Writer put(to, "INSERT INTO players(id, name) VALUES(?1, ?2) ON CONFLICT(id) DO NOTHING");
    int odd = 0;
    Table(schema::Tables()[1], [&](sqlite3_stmt* s) {
      if (IsText(s, 1) && IsText(s, 2) && put.Text(1, Text(s, 1)).Text(2, Text(s, 2)).Run())
        ++report.players;
      else
        ++odd;
    });
    if (odd) report.lost.push_back(std::to_string(odd) + " players of another kind");
  }

  void Scores() {
    Writer put(to, "INSERT INTO scores(leaderboard, player, value, at) VALUES(?1, ?2, ?3, ?4)");
    int odd = 0;
    Table(schema::Tables()[2], [&](sqlite3_stmt* s) {
      bool fits = IsText(s, 1) && IsText(s, 2) && IsInt64(s, 3) && IsInt64(s, 4);
      if (fits && put.Text(1, Text(s, 1))
                      .Text(2, Text(s, 2))
                      .Int(3, sqlite3_column_int64(s, 3))
                      .Int(4, sqlite3_column_int64(s, 4))
                      .Run())
        ++report.scores;
      else
        ++odd;
    });
    if (odd) report.lost.push_back(std::to_string(odd) + " scores of another kind");
  }
};

}  // namespace

SalvageReport Salvage(sqlite3* from, sqlite3* to) {
  Salvager s{from, to, {}, {}};
  // Without the table list nothing can be found: say so once.
  if (sqlite3_exec(from, "SELECT 1 FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
    s.report.lost.push_back(std::string("everything (the table list cannot be read: ") +
                            sqlite3_errmsg(from) + ")");
    return s.report;
  }
  s.Prefs();
  s.Players();
  s.Scores();
  // Two rows for one key (a damaged index lets that happen) became one: say so.
  for (std::string& key : s.report.prefs)
    if (int rows = s.rowsPerKey[key]; rows > 1)
      key += " (the highest of " + std::to_string(rows) + " rows)";
  return s.report;
}

std::string SalvageReport::Summary() const {
  std::string keys;
  if (prefs.empty()) {
    keys = "no preferences";
  } else {
    std::vector<std::string> named;
    for (size_t i = 0; i < prefs.size() && i < kMaxNamedKeys; ++i)
      named.push_back(Printable(prefs[i], 100));
    if (prefs.size() > kMaxNamedKeys)
      named.push_back(std::to_string(prefs.size() - kMaxNamedKeys) + " more");
    keys = std::string(prefs.size() == 1 ? "the preference " : "the preferences ") + JoinAnd(named);
  }
  std::string line = "kept " + JoinAnd({keys, Count(players, "player", "players"),
                                        Count(scores, "score", "scores")});
  return line + "; lost " + (lost.empty() ? "nothing that could be found" : JoinAnd(lost));
}

}  // namespace pw
