// CrashReport: while one lives, a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes
// a backtrace to stderr and to the log's file before the process dies of it as it would have.
// The handler only calls async-signal-safe functions and allocates nothing; it runs on a stack
// of its own, so that a stack overflow is reported too.
#pragma once

#include <atomic>
#include <cstddef>

namespace pw {

class Log;

// The unwritten end of a buffered file, which a fatal signal writes out before the report: the
// first `*length` bytes of `data`, to `fd`. The owner keeps all three valid, and changes `data`
// only past `*length`, until it calls WriteOnCrash(nullptr). One tail at a time.
struct CrashTail {
  int fd = -1;
  const char* data = nullptr;
  const std::atomic<size_t>* length = nullptr;
};
void WriteOnCrash(const CrashTail* tail);

class CrashReport {
 public:
  // `log` must outlive this object.
  explicit CrashReport(const Log& log);
  ~CrashReport();  // puts the handlers that were there before back
  CrashReport(const CrashReport&) = delete;
  CrashReport& operator=(const CrashReport&) = delete;
};

// For the tests of the crash report only: when the environment variable PURRWAGON_TEST_CRASH is
// "segv" or "abort", raises that signal. The frame loop calls it once start-up is over.
void CrashNowIfTestAsks();

}  // namespace pw
