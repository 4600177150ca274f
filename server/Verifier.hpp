// The verifier's workers: each claims the oldest waiting run from PostgreSQL (FOR UPDATE SKIP
// LOCKED, so any number of workers on any number of servers share one queue), re-plays it in a
// child process and records the verdict; a verified score enters the board only if it beats the
// player's best, in the same statement that marks the run verified.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pg.hpp"
#include "ReplayCheck.hpp"

namespace pws {

struct VerifierConfig {
  std::string exe;  // this program, started with --verify per run
  int workers = 2;
  size_t maxFrames = 72000;
  size_t maxEvents = 20000;
  int seconds = 60;
};

class Verifier {
 public:
  Verifier(PgPool& pool, VerifierConfig config);
  ~Verifier();  // stops and joins the workers
  Verifier(const Verifier&) = delete;
  // A run was just submitted: wake a worker now rather than at its next look.
  void Notify();

  // Records a verdict on a claimed run (the workers' last step; public for the tests' benefit).
  static void Finish(PgConnection& db, long long runId, long long claimed, const Verdict& v);

 private:
  void Work();
  bool ClaimAndVerify();

  PgPool& pool_;
  VerifierConfig config_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  int pending_ = 0;  // notifications not yet taken by a worker
  std::vector<std::thread> threads_;
};

}  // namespace pws
