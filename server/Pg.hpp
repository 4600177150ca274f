// PostgreSQL through libpq: one connection with statements prepared on first use, and a pool of
// connections shared by the request threads and the verifier's workers. Every value is a bound
// parameter; no SQL is ever built from outside input.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pws {

// A failed statement or a lost connection; the message is PostgreSQL's first line.
class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string sqlState)
      : std::runtime_error(what), state(std::move(sqlState)) {}
  std::string state;  // SQLSTATE, e.g. "23505" for a unique violation; empty when unknown
};

// The rows of one statement, as text (NULL reads as an empty value with IsNull true).
class PgResult {
 public:
  explicit PgResult(pg_result* r);
  ~PgResult();
  PgResult(PgResult&& other) noexcept;
  PgResult(const PgResult&) = delete;
  int Rows() const;
  std::string Text(int row, int col) const;
  long long Int(int row, int col) const;
  bool IsNull(int row, int col) const;
  long long Affected() const;

 private:
  pg_result* r_;
};

using PgParam = std::optional<std::string>;  // nullopt is SQL NULL

class PgConnection {
 public:
  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  // Runs a named statement (prepared on this connection the first time it is seen).
  PgResult Run(const std::string& name, const char* sql, const std::vector<PgParam>& params);
  // Runs SQL without parameters (schema, BEGIN, COMMIT).
  void Exec(const char* sql);
  bool Healthy() const;
  void Reset();

 private:
  pg_conn* c_;
  std::unordered_set<std::string> prepared_;
};

class PgPool {
 public:
  PgPool(std::string url, int size);
  // A connection for the lease's lifetime; a broken one is reconnected when handed back.
  class Lease {
   public:
    Lease(PgPool& pool, std::unique_ptr<PgConnection> c) : pool_(&pool), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept
        : pool_(std::exchange(other.pool_, nullptr)), c_(std::move(other.c_)) {}
    ~Lease();
    PgConnection* operator->() { return c_.get(); }
    PgConnection& operator*() { return *c_; }

   private:
    PgPool* pool_;
    std::unique_ptr<PgConnection> c_;
  };
  Lease Acquire();

 private:
  std::string url_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  int missing_ = 0;  // connections not yet opened (or dropped after a failure)
};

}  // namespace pws
