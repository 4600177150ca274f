// The re-play itself, run in a process of its own (`purrwagon-server --verify`): the game's class-
// wide state is one per process, and a replay that trips the engine must not take the server
// down. The server's workers start one such process per run.
#pragma once

#include <cstdint>
#include <string>

namespace pws {

struct Verdict {
  bool ok = false;     // the re-play ran to a game over
  int64_t score = 0;   // the score at the replay's last game over
  int64_t frames = 0;  // frames re-played
  std::string reason;  // why not, when !ok
};

// Reads a replay on standard input, re-plays it headless and writes the verdict as one JSON line
// on standard output. Exit status 0 whenever a verdict was written.
int VerifyMain(size_t maxFrames, size_t maxEvents);

// Starts `exe --verify …`, feeds it the replay and reads its verdict; a re-play that takes more
// than `seconds` is killed and rejected.
Verdict VerifyInChild(const std::string& exe, const std::string& replay, size_t maxFrames,
                      size_t maxEvents, int seconds);

// The verdict as JSON and back (the line between the two processes).
std::string VerdictJson(const Verdict& v);
Verdict ParseVerdict(const std::string& line);

}  // namespace pws
