/*
 * Judges a submitted run by playing it again in a child process. VerifyInChild forks, starts the
 * given executable with --verify, writes the replay to its standard input and collects its output
 * until end of file or the deadline. In the child, VerifyMain parses the replay, compares its
 * build and calls Replay, then prints the Verdict as JSON, which ParseVerdict reads back in the
 * parent. Failures on either side come back as a Verdict with ok false and a reason.
 */
#include "ReplayCheck.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Score.hpp"
#include "platform/app/App.hpp"
#include "platform/app/BuildId.hpp"
#include "platform/app/Replay.hpp"
#include "scenes/Game.hpp"

namespace pws {

namespace {

constexpr rlim_t kVerifierMemory = rlim_t{2} << 30;  // bytes of address space for one re-play

// AddressSanitizer and ThreadSanitizer reserve terabytes of shadow address space: their builds go
// without the limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

// The score at every game over, keeping the last: a session may hold several games.
Verdict Replay(pw::Replay replay) {
  Verdict v;
  // Only the change from false to true takes a score. With GameOver reading false, true, true,
  // false, true, the second and fifth calls do, and the fifth one's score stays.
  bool wasOver = false;
  int64_t frames = pw::RunReplay(std::move(replay), purrwagon::RegisterGame, [&](pw::World&) {
    bool over = purrwagon::GUI_Countdown::GameOver;
    if (over && !wasOver) {
      v.ok = true;
      v.score = purrwagon::GUI_Score::Score;
    }
    wasOver = over;
  });
  v.frames = frames;
  // A negative count discards even a score already taken.
  if (frames < 0) return {false, 0, 0, "this build cannot re-play the run"};
  if (!v.ok) v.reason = "the run does not end with a game over";
  return v;
}

}  // namespace

std::string VerdictJson(const Verdict& v) {
  nlohmann::json j = {{"ok", v.ok}, {"score", v.score}, {"frames", v.frames}, {"reason", v.reason}};
  return j.dump();
}

Verdict ParseVerdict(const std::string& line) {
  auto j = nlohmann::json::parse(line, nullptr, false);
  Verdict v;
  // Indexing a missing key adds a null, which fails its type test, and text that is not JSON
  // parses to a non-object. Empty or cut-off output therefore ends here rather than in an
  // exception.
  if (!j.is_object() || !j["ok"].is_boolean() || !j["score"].is_number_integer() ||
      !j["reason"].is_string()) {
    v.reason = "the re-play ended without a verdict";
    return v;
  }
  v.ok = j["ok"].get<bool>();
  v.score = j["score"].get<int64_t>();
  v.frames = j.value("frames", int64_t{0});
  v.reason = j["reason"].get<std::string>();
  return v;
}

// Parse errors, a different build and exceptions from the re-play are all verdicts, not failures
// of the process, so they too exit with 0.
int VerifyMain(size_t maxFrames, size_t maxEvents) {
  std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  pw::ReplayParse p = pw::ParseReplay(text, {maxFrames, maxEvents});
  Verdict v;
  if (!p.error.empty()) {
    v.reason = p.error;
  } else if (p.replay.header.build != pw::BuildId()) {
    v.reason = "recorded by build " + p.replay.header.build + ", not " + pw::BuildId();
  } else {
    try {
      v = Replay(std::move(p.replay));
    } catch (const std::exception& e) {
      v = {false, 0, 0, std::string("the re-play failed: ") + e.what()};
    }
  }
  std::cout << VerdictJson(v) << "\n";
  return 0;
}

namespace {

// A pipe may accept only part of the data, so this goes on from where the last write stopped.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Verdict VerifyInChild(const std::string& exe, const std::string& replay, size_t maxFrames,
                      size_t maxEvents, int seconds) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return {false, 0, 0, "cannot start the re-play"};
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]), close(in[1]);
    return {false, 0, 0, "cannot start the re-play"};
  }
  std::string frames = std::to_string(maxFrames), events = std::to_string(maxEvents);
  // The arguments are built before the fork because allocating memory in the child is not
  // async-signal-safe.
  const char* argv[] = {exe.c_str(), "--verify", frames.c_str(), events.c_str(), nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(in[0], 0);
    dup2(out[1], 1);
    // Drops every inherited descriptor above standard error; the two pipe ends live on as 0 and 1.
    close_range(3, ~0U, 0);
    // For 60 seconds the soft limit is 61, which raises SIGXCPU, and the hard limit is 62, which
    // kills. This bounds processor time, while the parent's deadline bounds elapsed time.
    rlimit cpu{static_cast<rlim_t>(seconds) + 1, static_cast<rlim_t>(seconds) + 2};
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit mem{kVerifierMemory, kVerifierMemory};
    if (kLimitAddressSpace) setrlimit(RLIMIT_AS, &mem);
    execv(exe.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  close(in[0]);
  // While the parent held this write end open, the read loop would never see end of file.
  close(out[1]);
  if (pid < 0) {
    close(in[1]), close(out[0]);
    return {false, 0, 0, "cannot start the re-play"};
  }
  // The child reads all of its input before it writes a word, so this cannot deadlock.
  signal(SIGPIPE, SIG_IGN);
  WriteAll(in[1], replay);
  close(in[1]);
  std::string verdict;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool timedOut = false;
  char buf[4096];
  while (true) {
    // The time left is worked out anew on each pass, so interrupted polls and output arriving in
    // pieces cannot extend the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    verdict.append(buf, static_cast<size_t>(n));
    if (verdict.size() > 65536) break;
  }
  close(out[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  // Reaps the child on every path, so none stays behind as a zombie.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
    return {false, 0, 0, "the re-play took longer than " + std::to_string(seconds) + " s"};
  // A failed execv exits with 127 and is reported here as well.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, 0, 0, "the re-play crashed"};
  return ParseVerdict(verdict);
}

}  // namespace pws
