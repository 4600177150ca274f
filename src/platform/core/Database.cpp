/*
 * Opens the SQLite file that holds the preferences, checks it before use, and wraps statements and
 * integer preferences around the connection. Open runs OpenFile and then Check: a good file is
 * used, a damaged one is moved aside and replaced once, and every other outcome ends in a memory
 * database. Each preference call prepares, binds and runs a statement of its own. Prefs keeps only
 * the address of its Database, which must therefore stay in place and outlive it.
 */
#include "platform/core/Database.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.hpp"

namespace fs = std::filesystem;

namespace pw {

// [SECTION] opening, checking and repairing the file
namespace {

constexpr const char* kFileName = "purrwagon.db";
constexpr int kSchemaVersion = 1;
constexpr const char* kPrefsSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

// Damaged makes Open move the file aside and start a new one; Unusable leaves the file where it is
// and falls back to memory.
enum class Health { Good, Damaged, Unusable };
struct Verdict {
  Health health = Health::Good;
  std::string reason;
};

// Errors that say "we may not or cannot write here" rather than "the file is not sound".
bool AccessError(int rc) {
  // The low byte is the primary code; the higher bits carry the extended detail.
  // SQLITE_READONLY_DIRECTORY, 1544, becomes 8, which is SQLITE_READONLY.
  switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_AUTH:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

// Must run before another call on this connection, because sqlite3_errmsg describes the latest
// one.
Verdict Failure(sqlite3* db, int rc, const std::string& what) {
  return {AccessError(rc) ? Health::Unusable : Health::Damaged, what + ": " + sqlite3_errmsg(db)};
}

Verdict QuickCheck(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "integrity check");
  rc = sqlite3_step(stmt);
  Verdict v;
  // A sound file yields a single row reading "ok". Otherwise the rows describe problems, and the
  // first is enough for the verdict.
  if (rc == SQLITE_ROW) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string result = text ? text : "";
    for (char& c : result)
      if (c == '\n') c = ';';  // one log line
    if (result != "ok") v = {Health::Damaged, "integrity check: " + result};
  } else {
    v = Failure(db, rc, "integrity check");
  }
  sqlite3_finalize(stmt);
  return v;
}

// Is this an intact, writable database with our schema? The version write doubles as a probe
// that the directory takes a journal, so an unwritable place is found now, not at the first save.
Verdict Check(sqlite3* db) {
  // SQLite may open a write-protected file read-only even when asked for read and write access, so
  // a successful open proves nothing about saving.
  if (sqlite3_db_readonly(db, "main") == 1) return {Health::Unusable, "the file is read-only"};
  Verdict v = QuickCheck(db);
  if (v.health != Health::Good) return v;
  int rc = sqlite3_exec(db, kPrefsSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "creating the schema");
  // A table of that name but another shape would fail every later statement.
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &probe, nullptr);
  // A failed prepare leaves the probe null and finalising null does nothing, so the error message
  // is still the one from the prepare.
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) return Failure(db, rc, "checking the schema");
  std::string version = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
  rc = sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(db, rc, "writing");
  return v;
}

// Moves `path` (and its journal, if any) to the first free path.damaged-N; "" on failure.
std::string MoveAside(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    // Looks at the name itself rather than a link's target, so even a dangling link counts as
    // taken.
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::rename(path, aside, ec);
    if (ec) return "";
    // The side files must follow under the matching name: SQLite could otherwise apply the old
    // journal to the new database created at `path`.
    for (const char* suffix : {"-journal", "-wal"})
      if (fs::exists(fs::symlink_status(path + suffix, ec)))
        fs::rename(path + suffix, aside + suffix, ec);
    // The shared-memory file is only an index to the write-ahead log, which SQLite can rebuild.
    fs::remove(path + "-shm", ec);
    return aside;
  }
  return "";
}

sqlite3* OpenFile(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // A failed open usually still returns a handle that has to be closed. The message was copied
    // first, as it belongs to that handle.
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);  // another copy of the game may be saving right now
  return db;
}

// Every ":memory:" connection is a separate, empty database, so the table has to be created each
// time.
sqlite3* OpenMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close_v2(db);
    std::abort();  // only when out of memory; nothing sensible is left to do
  }
  sqlite3_exec(db, kPrefsSchema, nullptr, nullptr, nullptr);
  return db;
}

// Copies what a readable file holds into memory, so a read-only file still shows old values.
void CopyInto(sqlite3* from, sqlite3* to) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return;
  // -1 copies all pages in one step.
  sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  // The backup replaces the whole target, including its table, and the source may have had none.
  sqlite3_exec(to, kPrefsSchema, nullptr, nullptr, nullptr);
}

}  // namespace

Database::Database(sqlite3* db, std::string path, bool inMemory, Log& log)
    : db_(db), path_(std::move(path)), inMemory_(inMemory), log_(&log) {}

Database Database::InMemory(Log& log) {
  return Database(OpenMemory(), "", true, log);
}

Database Database::Open(const std::string& dataDir, Log& log) {
  std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
  // Takes over `readable`: its values are copied, then it is closed. Closing null does nothing, so
  // callers without a handle can leave it out.
  auto fallback = [&](const std::string& why, sqlite3* readable = nullptr) {
    log.Warning(why + "; preferences and scores are kept in memory for this run");
    sqlite3* mem = OpenMemory();
    if (readable) CopyInto(readable, mem);
    sqlite3_close_v2(readable);
    return Database(mem, "", true, log);
  };
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fallback("cannot create the data directory " + dir + ": " + ec.message());

  std::string path = (fs::path(dir) / kFileName).string();
  // At most two rounds: the first may move a damaged file away, the second opens the new one.
  // Damage in the second round ends in the memory fallback instead of another move.
  for (int attempt = 0;; ++attempt) {
    std::string error;
    sqlite3* db = OpenFile(path, &error);
    if (!db) return fallback("cannot open the database " + path + ": " + error);
    Verdict v = Check(db);
    if (v.health == Health::Good) return Database(db, path, false, log);
    if (v.health == Health::Unusable)
      return fallback("cannot write the database " + path + " (" + v.reason + ")", db);
    sqlite3_close_v2(db);  // closed before the file is moved
    if (attempt > 0) return fallback("a fresh database " + path + " is damaged too");
    std::string aside = MoveAside(path);
    if (aside.empty())
      return fallback("the database " + path + " is damaged (" + v.reason +
                      ") and cannot be moved aside");
    log.Error("the database " + path + " is damaged (" + v.reason + "); moved it aside to " +
              aside + " and started a fresh one");
  }
}

// The source is left with a null handle, so the connection is closed by one owner only.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      inMemory_(other.inMemory_),
      log_(other.log_) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    inMemory_ = other.inMemory_;
    log_ = other.log_;
  }
  return *this;
}

Database::~Database() {
  // With close_v2, a connection that still has open statements lives on until the last one is
  // finalised.
  sqlite3_close_v2(db_);
}

bool Database::Exec(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // SQLite allocates the error text, which may be null, so the code's general description stands
    // in; the text is released with sqlite3_free.
    log_->Error(std::string("database: ") + (error ? error : sqlite3_errstr(rc)));
    sqlite3_free(error);
    return false;
  }
  return true;
}

// [SECTION] statements
Database::Statement::Statement(sqlite3* db, const char* sql) {
  // A failed prepare is not reported here; the null statement makes Bind, Step and Run fail later.
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Database::Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// Parameters count from 1. A failure is remembered in failed_, so a chain of Bind calls needs one
// check at its end. SQLITE_TRANSIENT makes SQLite copy the text, so the string need not live until
// Step.
Database::Statement& Database::Statement::Bind(int index, const std::string& text) {
  if (!stmt_ || sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK)
    failed_ = true;
  return *this;
}

Database::Statement& Database::Statement::Bind(int index, int64_t value) {
  if (!stmt_ || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

// True means a row is ready to read. False means either the end or an error, and only an error
// sets failed_.
bool Database::Statement::Step() {
  if (!stmt_ || failed_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

bool Database::Statement::Run() {
  // Steps through any rows without reading them, so the statement runs to its end.
  while (Step()) {
  }
  return stmt_ && !failed_;
}

// Columns count from 0, unlike parameters, and hold a value only after Step has returned true.
int64_t Database::Statement::ColumnInt(int col) const {
  return stmt_ ? sqlite3_column_int64(stmt_, col) : 0;
}

std::string Database::Statement::ColumnText(int col) const {
  if (!stmt_) return "";
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  // The length is asked for after the text, since fetching the text may convert the value and
  // change its size. Using it also keeps embedded zeros; a NULL column gives "".
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : "";
}

// [SECTION] preferences
Prefs::Prefs(Database& db) : db_(&db) {}

int Prefs::GetInt(const std::string& key) const {
  return GetInt(key, 0);
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto s = db_->Prepare("SELECT value FROM prefs WHERE key = ?1");
  s.Bind(1, key);
  // A missing key and a failed read both give the fallback.
  return s.Step() ? static_cast<int>(s.ColumnInt(0)) : fallback;
}

// Tells a stored 0 from a missing key, which GetInt without a fallback cannot.
bool Prefs::HasKey(const std::string& key) const {
  auto s = db_->Prepare("SELECT 1 FROM prefs WHERE key = ?1");
  s.Bind(1, key);
  return s.Step();
}

void Prefs::SetInt(const std::string& key, int value) {
  auto s = db_->Prepare(
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!s.Bind(1, key).Bind(2, int64_t{value}).Run()) {
    db_->GetLog().Error("cannot save the preference " + key + ": " + sqlite3_errmsg(db_->Handle()));
    return;
  }
  // The listener hears of a value only after it has been saved.
  if (listener_) listener_(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
  auto s = db_->Prepare("DELETE FROM prefs WHERE key = ?1");
  // Deleting a key that is not there also succeeds, so the listener is called then too.
  if (!s.Bind(1, key).Run()) {
    db_->GetLog().Error("cannot delete the preference " + key + ": " +
                        sqlite3_errmsg(db_->Handle()));
    return;
  }
  if (listener_) listener_(key, 0);  // a deleted key reads as 0 from now on
}

// [SECTION] where the data lives
std::string DefaultDataDir() {
  // XDG: a relative $XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "purrwagon").string();
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; the user's passwd entry comes next, then the current directory.
  // With HOME=/home/user the result is /home/user/.local/share/purrwagon.
  std::string base = home && home[0] ? home : "";
  if (base.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
  if (base.empty()) base = ".";
  return (fs::path(base) / ".local" / "share" / "purrwagon").string();
}

}  // namespace pw
