/*
 * Sets up before a crash all that the signal handler will need, and writes the report from there
 * with plain descriptor writes. A handler receives only the signal number, so the log, the
 * unwritten tail and the earlier signal actions sit in globals; CrashReport objects must therefore
 * not overlap. On a signal the tail goes out first, then the same report to stderr and the log's
 * file, and the signal is raised again.
 */
#include "platform/app/CrashReport.hpp"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Log.hpp"

namespace pw {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 64;
constexpr size_t kHandlerStackBytes = 64 << 10;

// Atomic because a signal can interrupt any point of the program; null means there is nothing to
// write.
std::atomic<const Log*> reportingLog{nullptr};
std::atomic<const CrashTail*> tailToWrite{nullptr};
struct sigaction previous[kSignalCount];
std::vector<char> handlerStack;  // made before any crash, never freed while installed

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    default:
      return "SIGILL";
  }
}

// write() may take fewer bytes than offered, so the loop goes on from where it stopped; an error
// or zero ends it, since a dying process cannot usefully retry.
void WriteBytes(int fd, const char* text, size_t left) {
  while (left > 0) {
    ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteText(int fd, const char* text) {
  WriteBytes(fd, text, strlen(text));
}

void Report(int fd, const char* prefix, const char* name, void* const* frames, int count) {
  if (fd < 0) return;
  WriteText(fd, prefix);
  WriteText(fd, "error: crashed with ");
  WriteText(fd, name);
  WriteText(fd, "; backtrace:\n");
  backtrace_symbols_fd(frames, count, fd);
}

void OnFatalSignal(int sig) {
  if (const CrashTail* tail = tailToWrite.load())
    WriteBytes(tail->fd, tail->data, tail->length->load());
  // Kept on the handler's stack, as the heap may be unusable in a crash: 64 pointers fit easily in
  // its 64 KiB.
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const char* name = SignalName(sig);
  Report(STDERR_FILENO, "purrwagon: ", name, frames, count);
  if (const Log* log = reportingLog.load()) Report(log->FileDescriptor(), "", name, frames, count);
  // SA_RESETHAND put the default action back: dying of the same signal keeps the exit status
  // and the core dump a crash would have had.
  raise(sig);
}

}  // namespace

CrashReport::CrashReport(const Log& log) {
  // The first backtrace loads the unwinder, which allocates: done now, not in the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  handlerStack.resize(kHandlerStackBytes);
  stack_t stack{};
  stack.ss_sp = handlerStack.data();
  stack.ss_size = handlerStack.size();
  sigaltstack(&stack, nullptr);
  reportingLog = &log;
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER leaves the signal unblocked inside the handler, so that the closing raise() takes
  // effect at once; SA_ONSTACK selects the stack registered above.
  action.sa_flags = SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

CrashReport::~CrashReport() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  reportingLog = nullptr;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
}

void WriteOnCrash(const CrashTail* tail) {
  tailToWrite = tail;
}

void CrashNowIfTestAsks() {
  const char* asked = std::getenv("PURRWAGON_TEST_CRASH");
  if (!asked) return;
  if (std::strcmp(asked, "segv") == 0) raise(SIGSEGV);
  if (std::strcmp(asked, "abort") == 0) std::abort();
}

}  // namespace pw
