// CrashReport: while one lives, a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) writes
// a backtrace to stderr and to the log's file before the process dies of it as it would have.
// The handler only calls async-signal-safe functions and allocates nothing; it runs on a stack
// of its own, so that a stack overflow is reported too.
#pragma once

namespace pw {

class Log;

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
