/*
 * Worker threads drain the runs table: each claims one row, re-plays it in a child process and
 * writes the verdict, moving the row from pending to verifying to verified or rejected. The table
 * is the real queue; the in-memory counter only cuts short an idle worker's wait. Both closing
 * statements require the status 'verifying', so a second verdict on the same run changes nothing.
 */
#include "Verifier.hpp"

#include <chrono>
#include <cstdio>

namespace pws {

namespace {

// How often an idle worker looks for runs submitted to other servers.
constexpr auto kIdlePoll = std::chrono::milliseconds(200);
// A run claimed this long ago by a worker that never answered (its server died) is taken again.
constexpr const char* kClaim = R"sql(
UPDATE runs SET status = 'verifying', claimed_at = clock_timestamp(), attempts = attempts + 1
WHERE id = (SELECT id FROM runs
            WHERE status = 'pending'
               OR (status = 'verifying' AND claimed_at < clock_timestamp() - interval '10 minutes')
            ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)
RETURNING id, claimed_score, replay)sql";

// If the run is no longer 'verifying', the CTE yields no row and nothing reaches bests. The
// comparison is strict: a score equal to the best keeps the earlier run.
constexpr const char* kVerified = R"sql(
WITH run AS (
  UPDATE runs SET status = 'verified', score = $2, reason = NULL, finished_at = clock_timestamp()
  WHERE id = $1 AND status = 'verifying' RETURNING id, player_id, board)
INSERT INTO bests(board, player_id, score, run_id)
SELECT board, player_id, $2, id FROM run
ON CONFLICT (board, player_id) DO UPDATE SET score = EXCLUDED.score, run_id = EXCLUDED.run_id
WHERE bests.score < EXCLUDED.score)sql";

constexpr const char* kRejected = R"sql(
UPDATE runs SET status = 'rejected', score = $2, reason = $3, finished_at = clock_timestamp()
WHERE id = $1 AND status = 'verifying')sql";

}  // namespace

// Workers start here and use the other members at once, which works because threads_ is declared
// last. The pool is held by reference and must outlive the verifier.
Verifier::Verifier(PgPool& pool, VerifierConfig config) : pool_(pool), config_(std::move(config)) {
  for (int i = 0; i < config_.workers; ++i) threads_.emplace_back([this] { Work(); });
}

Verifier::~Verifier() {
  stopping_ = true;
  wake_.notify_all();
  // A worker in the middle of a re-play finishes it first, so the join can last that long.
  for (auto& t : threads_) t.join();
}

void Verifier::Notify() {
  {
    std::lock_guard lock(mutex_);
    // Counted rather than just signalled: a notification that arrives while all workers are busy
    // still ends the next wait at once.
    ++pending_;
  }
  wake_.notify_one();
}

void Verifier::Work() {
  while (!stopping_) {
    bool found = false;
    try {
      found = ClaimAndVerify();
    } catch (const std::exception& e) {
      // An exception leaving the thread would end the process. `found` stays false, so the worker
      // goes to the wait below; a run it had already claimed stays 'verifying' until kClaim takes
      // it again.
      std::fprintf(stderr, "purrwagon-server: verifier: %s\n", e.what());
    }
    if (found) continue;  // there may be more
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, kIdlePoll, [&] { return stopping_ || pending_ > 0; });
    if (pending_ > 0) --pending_;
  }
}

bool Verifier::ClaimAndVerify() {
  long long id = 0, claimed = 0;
  std::string replay;
  {
    // The inner scope drops the connection before the re-play, so a slow child doesn't tie one up.
    auto db = pool_.Acquire();
    PgResult r = db->Run("claim", kClaim, {});
    if (r.Rows() == 0) return false;
    id = r.Int(0, 0);
    claimed = r.Int(0, 1);
    replay = r.Text(0, 2);
  }
  Verdict v =
      VerifyInChild(config_.exe, replay, config_.maxFrames, config_.maxEvents, config_.seconds);
  auto db = pool_.Acquire();
  Finish(*db, id, claimed, v);
  return true;
}

void Verifier::Finish(PgConnection& db, long long runId, long long claimed, const Verdict& v) {
  std::string id = std::to_string(runId);
  if (v.ok && v.score == claimed) {
    db.Run("verified", kVerified, {id, std::to_string(v.score)});
    return;
  }
  std::string reason = v.ok ? "the re-play scored " + std::to_string(v.score) +
                                  ", not the claimed " + std::to_string(claimed)
                            : v.reason;
  // A mismatch still stores the re-played score; a re-play that failed has none and stores NULL.
  PgParam score = v.ok ? PgParam(std::to_string(v.score)) : std::nullopt;
  db.Run("rejected", kRejected, {id, score, reason});
}

}  // namespace pws
