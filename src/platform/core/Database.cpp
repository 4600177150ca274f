#include "platform/core/Database.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/DatabaseSalvage.hpp"
#include "platform/core/DatabaseSchema.hpp"
#include "platform/core/Log.hpp"

namespace fs = std::filesystem;

namespace pw {

// [SECTION] judging a file
namespace {

constexpr const char* kFileName = "purrwagon.db";
// The fresh file while the salvage fills it; it takes the damaged file's place when complete.
constexpr const char* kSalvageSuffix = ".salvage";
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal"};
constexpr int kBusyMilliseconds = 2000;  // another copy of the game may be saving right now
constexpr int kIntegrityLines = 10;      // problems named in the log
constexpr size_t kReasonBytes = 300;

bool IsDamage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Errors that say "we may not or cannot write here" rather than "the file is not sound".
bool AccessError(int rc) {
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

enum class Health { Good, Damaged, Unusable, Newer };
struct Verdict {
  Health health = Health::Good;
  std::string reason;
};

Verdict Failure(sqlite3* db, int rc, const std::string& what) {
  return {AccessError(rc) ? Health::Unusable : Health::Damaged, what + ": " + sqlite3_errmsg(db)};
}

Verdict IntegrityCheck(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  const std::string sql = "PRAGMA integrity_check(" + std::to_string(kIntegrityLines) + ")";
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  std::string problems;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      std::string line = text ? text : "";
      if (line != "ok") problems += (problems.empty() ? "" : "; ") + line;
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return Failure(db, rc, "integrity check");
  if (!problems.empty())
    return {Health::Damaged, "integrity check: " + Printable(problems, kReasonBytes)};
  return {};
}

// Is this an intact, writable database of our format and shape? Missing tables are made, and
// the format number written: that write doubles as a probe that the directory takes a
// journal, so an unwritable place is found now, not at the first save.
Verdict Inspect(sqlite3* db) {
  if (sqlite3_db_readonly(db, "main") == 1) return {Health::Unusable, "the file is read-only"};
  int rc = SQLITE_OK;
  const int version = schema::ReadVersion(db, &rc);
  if (rc != SQLITE_OK) return Failure(db, rc, "reading");
  if (version > schema::kVersion)
    return {Health::Newer, "it was written by a newer version of the game (format " +
                               std::to_string(version) + "; this one knows format " +
                               std::to_string(schema::kVersion) + ")"};
  if (Verdict v = IntegrityCheck(db); v.health != Health::Good) return v;
  const std::string problem = schema::ShapeProblem(db, &rc);
  if (rc != SQLITE_OK) return Failure(db, rc, "reading the tables");
  if (!problem.empty()) return {Health::Damaged, problem};
  rc = schema::EnsureSchema(db);
  if (rc != SQLITE_OK) return Failure(db, rc, "writing");
  return {};
}

// Why the file (or a journal beside it) must not be opened: a link would make the game write
// wherever it points, and a device or a pipe is no place for a database. "" when all is well.
std::string Refusal(const std::string& path) {
  for (const char* suffix : {"", kJournalSuffixes[0], kJournalSuffixes[1]}) {
    const std::string p = path + suffix;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;  // missing, or an error the open will report
    if (S_ISLNK(st.st_mode)) return p + " is a symbolic link";
    if (!S_ISREG(st.st_mode)) return p + " is not a regular file";
  }
  return "";
}

// [SECTION] connections
// Settings for a file that may come from anywhere: its schema cannot make us run triggers,
// views or functions, and damaged cells are reported as damage instead of being read.
void Harden(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyMilliseconds);
}

sqlite3* OpenFile(const std::string& path, int flags, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  Harden(db);
  return db;
}

// A read-only connection to a damaged file for the salvage. The writable schema (harmless on
// a read-only connection) lets SQLite read a file shorter than its header says.
sqlite3* OpenDamaged(const std::string& path, std::string* error) {
  sqlite3* db = OpenFile(path, SQLITE_OPEN_READONLY, error);
  if (db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
  }
  return db;
}

// A database in memory with our tables, holding what `readable` (closed here) still gives.
sqlite3* MemoryWith(sqlite3* readable) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close_v2(db);
    std::abort();  // only when out of memory; nothing sensible is left to do
  }
  Harden(db);
  schema::EnsureSchema(db);
  if (readable) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Salvage(readable, db);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(readable);
  }
  return db;
}

void RemoveWithJournals(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const char* suffix : kJournalSuffixes) fs::remove(path + suffix, ec);
}

// [SECTION] repairing a damaged file
// Keeps the damaged file as path.damaged-N (the first free N), with its journal if any; the
// file itself stays in place until the fresh one replaces it, so a crash in between loses
// nothing. "" when it cannot be kept.
std::string KeepAside(const std::string& path) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    std::string aside = path + ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    fs::create_hard_link(path, aside, ec);
    if (ec) fs::copy_file(path, aside, ec);  // a file system without hard links
    if (ec) return "";
    // A journal left behind would be played back into the fresh file.
    for (const char* suffix : kJournalSuffixes)
      if (fs::exists(fs::symlink_status(path + suffix, ec)))
        fs::rename(path + suffix, aside + suffix, ec);
    fs::remove(path + "-shm", ec);
    return aside;
  }
  return "";
}

struct Rebuilt {
  std::string failure;        // "" when the fresh file is in place
  sqlite3* memory = nullptr;  // on failure: what could be salvaged, in memory
};

// Salvages what `path` still holds into a fresh file built beside it, keeps the damaged file
// aside, and puts the fresh one in its place.
Rebuilt Rebuild(const std::string& path, const std::string& reason, Log& log) {
  const std::string damagedText = "the database " + path + " is damaged (" + reason + ")";
  const std::string temp = path + kSalvageSuffix;
  auto fail = [&](const std::string& why) {
    RemoveWithJournals(temp);
    return Rebuilt{damagedText + " and " + why, MemoryWith(OpenDamaged(path, nullptr))};
  };
  RemoveWithJournals(temp);  // a salvage cut short by a crash
  std::string error;
  sqlite3* fresh = OpenFile(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
  if (!fresh) return fail("no fresh one can be made beside it (" + error + ")");
  int rc = schema::EnsureSchema(fresh);
  SalvageReport report;
  if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, "BEGIN", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3* damaged = OpenDamaged(path, &error)) {
      report = Salvage(damaged, fresh);
      sqlite3_close_v2(damaged);
    } else {
      report.lost.push_back("everything (" + error + ")");
    }
    rc = sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) error = sqlite3_errmsg(fresh);
  sqlite3_close_v2(fresh);
  if (rc != SQLITE_OK) return fail("no fresh one can be made beside it (" + error + ")");
  const std::string aside = KeepAside(path);
  if (aside.empty()) return fail("cannot be moved aside");
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) return fail("cannot be replaced (" + ec.message() + ")");
  log.Error(damagedText + "; kept it as " + aside +
            " and started a fresh one: " + report.Summary());
  return {};
}

}  // namespace

// [SECTION] opening
Database::Database(sqlite3* db, std::string path, bool inMemory, Log& log)
    : db_(db), path_(std::move(path)), inMemory_(inMemory), log_(&log) {}

Database Database::InMemory(Log& log) {
  return Database(MemoryWith(nullptr), "", true, log);
}

Database Database::Open(const std::string& dataDir, Log& log) {
  std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log.Warning("cannot create the data directory " + dir + ": " + ec.message() +
                "; preferences and scores are kept in memory for this run");
    return InMemory(log);
  }
  return OpenPath((fs::path(dir) / kFileName).string(), log, "");
}

// `knownDamage`: why the file is known to be damaged already ("" to check it).
Database Database::OpenPath(const std::string& path, Log& log, const std::string& knownDamage) {
  auto fallback = [&](const std::string& why, sqlite3* memory) {
    log.Warning(why + "; preferences and scores are kept in memory for this run");
    return Database(memory ? memory : MemoryWith(nullptr), "", true, log);
  };
  std::string damage = knownDamage;
  for (int attempt = 0;; ++attempt) {
    if (std::string refusal = Refusal(path); !refusal.empty())
      return fallback("cannot use the database: " + refusal, nullptr);
    std::string error;
    sqlite3* db = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
    if (!db) return fallback("cannot open the database " + path + ": " + error, nullptr);
    Verdict v = damage.empty() ? Inspect(db) : Verdict{Health::Damaged, damage};
    damage.clear();
    switch (v.health) {
      case Health::Good:
        return Database(db, path, false, log);
      case Health::Newer:
        return fallback("the database " + path + " is left as it is: " + v.reason, MemoryWith(db));
      case Health::Unusable:
        return fallback("cannot write the database " + path + " (" + v.reason + ")",
                        MemoryWith(db));
      case Health::Damaged:
        break;
    }
    sqlite3_close_v2(db);  // closed before the file is replaced
    if (attempt > 0)
      return fallback("a fresh database " + path + " is damaged too (" + v.reason + ")", nullptr);
    Rebuilt r = Rebuild(path, v.reason, log);
    if (!r.failure.empty()) return fallback(r.failure, r.memory);
  }
}

// A statement met a damaged file after opening: repair as at opening, from a fresh look.
bool Database::Repair() {
  if (inMemory_) return false;
  const std::string reason = damage_;
  const int repairs = repairs_ + 1;
  if (repairs > kMaxRepairs) {
    log_->Warning("the database " + path_ + " was damaged again (" + reason +
                  "); preferences and scores are kept in memory for this run");
    db_ = MemoryWith(db_);
    path_.clear();
    inMemory_ = true;
    repairs_ = repairs;
    return true;
  }
  sqlite3_close_v2(std::exchange(db_, nullptr));
  *this = OpenPath(path_, *log_, reason);
  repairs_ = repairs;
  return true;
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      path_(std::move(other.path_)),
      inMemory_(other.inMemory_),
      log_(other.log_),
      repairs_(other.repairs_),
      damage_(std::move(other.damage_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    inMemory_ = other.inMemory_;
    log_ = other.log_;
    repairs_ = other.repairs_;
    damage_ = std::move(other.damage_);
  }
  return *this;
}

Database::~Database() {
  sqlite3_close_v2(db_);
}

void Database::NoteResult(int rc) const {
  if (IsDamage(rc) && damage_.empty()) damage_ = sqlite3_errmsg(db_);
}

bool Database::Exec(const char* sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    NoteResult(rc);
    log_->Error(std::string("database: ") + (error ? error : sqlite3_errstr(rc)));
    sqlite3_free(error);
    return false;
  }
  return true;
}

// [SECTION] statements
Database::Statement::Statement(const Database& db, const char* sql) : db_(&db) {
  int rc = sqlite3_prepare_v2(db.db_, sql, -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    db.NoteResult(rc);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Database::Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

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

bool Database::Statement::Step() {
  if (!stmt_ || failed_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    db_->NoteResult(rc);
  }
  return false;
}

bool Database::Statement::Run() {
  while (Step()) {
  }
  return stmt_ && !failed_;
}

bool Database::Statement::ColumnIsInt(int col) const {
  return stmt_ && sqlite3_column_type(stmt_, col) == SQLITE_INTEGER;
}

int64_t Database::Statement::ColumnInt(int col) const {
  return stmt_ ? sqlite3_column_int64(stmt_, col) : 0;
}

std::string Database::Statement::ColumnText(int col) const {
  if (!stmt_) return "";
  auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : "";
}

// [SECTION] where the data lives
std::string DefaultDataDir() {
  // XDG: a relative $XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "purrwagon").string();
  const char* home = std::getenv("HOME");
  std::string base = home && home[0] ? home : "";
  if (base.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) base = pw->pw_dir;
  if (base.empty()) base = ".";
  return (fs::path(base) / ".local" / "share" / "purrwagon").string();
}

}  // namespace pw
