/*
 * Wraps libpq so that its C handles have single owners and its failures become PgError. A caller
 * takes a Lease from the pool and calls Run or Exec through it; both pass the raw result to Check,
 * which throws on failure, and Run then hands the good result to a PgResult that frees it. When
 * the Lease ends, its connection goes back to the pool only if it is still usable. The pool's
 * mutex guards the idle list and the count of connections still to be opened.
 */
#include "Pg.hpp"

#include <libpq-fe.h>

#include <cstdlib>

namespace pws {

namespace {

std::string FirstLine(const char* message) {
  std::string s = message ? message : "unknown database error";
  if (auto nl = s.find('\n'); nl != std::string::npos) s.resize(nl);
  return s;
}

// On failure this frees the result itself, so callers own it only when Check returns. Both strings
// are copied first because PQclear frees the memory they point into.
void Check(pg_result* r, pg_conn* c) {
  ExecStatusType st = PQresultStatus(r);
  if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  std::string what = FirstLine(r ? PQresultErrorMessage(r) : PQerrorMessage(c));
  std::string code = state ? state : "";
  PQclear(r);
  throw PgError(what, code);
}

}  // namespace

PgResult::PgResult(pg_result* r) : r_(r) {}
PgResult::~PgResult() {
  if (r_) PQclear(r_);
}
PgResult::PgResult(PgResult&& other) noexcept : r_(other.r_) {
  other.r_ = nullptr;
}
int PgResult::Rows() const {
  return PQntuples(r_);
}
std::string PgResult::Text(int row, int col) const {
  return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}
long long PgResult::Int(int row, int col) const {
  return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
}
bool PgResult::IsNull(int row, int col) const {
  return PQgetisnull(r_, row, col) != 0;
}
long long PgResult::Affected() const {
  return std::strtoll(PQcmdTuples(r_), nullptr, 10);
}

// The destructor does not run when a constructor throws, so the failed handle is finished here.
PgConnection::PgConnection(const std::string& url) : c_(PQconnectdb(url.c_str())) {
  if (PQstatus(c_) != CONNECTION_OK) {
    std::string what = FirstLine(PQerrorMessage(c_));
    PQfinish(c_);
    throw PgError("cannot connect to the database: " + what, "08006");
  }
  PQsetNoticeProcessor(
      c_, [](void*, const char*) {}, nullptr);  // "relation exists" and such
}

PgConnection::~PgConnection() {
  PQfinish(c_);
}

// A connection left inside an open or failed transaction counts as unhealthy too, so the next user
// cannot inherit it.
bool PgConnection::Healthy() const {
  return PQstatus(c_) == CONNECTION_OK && PQtransactionStatus(c_) == PQTRANS_IDLE;
}

// Prepared statements belong to the server session that the reset ends, so the names must be
// forgotten with it.
void PgConnection::Reset() {
  PQreset(c_);
  prepared_.clear();
}

void PgConnection::Exec(const char* sql) {
  pg_result* r = PQexec(c_, sql);
  Check(r, c_);
  PQclear(r);
}

// The name alone decides whether to prepare: once it is known, `sql` is ignored, so a name must
// always go with the same text.
PgResult PgConnection::Run(const std::string& name, const char* sql,
                           const std::vector<PgParam>& params) {
  if (!prepared_.count(name)) {
    pg_result* p = PQprepare(c_, name.c_str(), sql, static_cast<int>(params.size()), nullptr);
    Check(p, c_);
    PQclear(p);
    prepared_.insert(name);
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const auto& p : params) {
    values.push_back(p ? p->c_str() : nullptr);
    lengths.push_back(p ? static_cast<int>(p->size()) : 0);
  }
  pg_result* r = PQexecPrepared(c_, name.c_str(), static_cast<int>(params.size()), values.data(),
                                lengths.data(), nullptr, 0);
  Check(r, c_);
  return PgResult(r);
}

PgPool::PgPool(std::string url, int size) : url_(std::move(url)), missing_(size) {}

PgPool::Lease PgPool::Acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return !idle_.empty() || missing_ > 0; });
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }
  // The slot is taken before unlocking, so slow connects neither hold up other threads nor exceed
  // the pool size. A failed connect gives it back and wakes a waiter.
  --missing_;
  lock.unlock();
  try {
    return Lease(*this, std::make_unique<PgConnection>(url_));
  } catch (...) {
    std::lock_guard relock(mutex_);
    ++missing_;
    freed_.notify_one();
    throw;
  }
}

// A moved-from lease has no pool and returns nothing.
PgPool::Lease::~Lease() {
  if (!pool_) return;
  std::lock_guard lock(pool_->mutex_);
  if (c_ && c_->Healthy())
    pool_->idle_.push_back(std::move(c_));
  else
    ++pool_->missing_;  // a broken connection is closed; the next Acquire opens a fresh one
  pool_->freed_.notify_one();
}

}  // namespace pws
