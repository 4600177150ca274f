// The command line. Every flag is checked before anything runs; a bad one is an error that
// names the flag and the problem (exit status 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/RendererSettings.hpp"
#include "platform/core/UserText.hpp"

namespace pw {

// Times are on the frame clock: the frames made so far times their frame time, whether or not
// the game was paused (an advert or the leaderboard stops game time, not the run).
struct Options {
  bool headless = false;
  int fps = 60;               // frames per second of fixed (headless) time
  int width = 0, height = 0;  // 0: the backend's default
  double seconds = -1;        // stop after this much frame time; < 0: run until quit
  uint64_t seed = 1;
  int scene = 0;
  std::string dataDir;  // empty: the default data directory
  std::string inputScript;
  std::string tracePath;     // "-" is standard output
  std::string ads;           // advert outcome for automation: finish|skip|fail|unready
  std::string player;        // profile name at the games service (default: the user's)
  bool signInFails = false;  // --signin fail
  bool fullscreen = false;
  int fpsCap = 60;                             // windowed frame-rate cap; 0: none
  bool stats = false;                          // print frame-time statistics at exit
  std::optional<RenderScaleMode> renderScale;  // for this run; none: the saved setting
  bool touch = false;          // drive with the on-screen buttons instead of the keyboard
  bool demo = false;           // the autopilot drives
  double screenshotAt = -1;    // --screenshot-at T:PATH: frame time of one capture
  std::string screenshotPath;  // absolute
  std::string recordPath;      // --record FILE: write the session's replay
  std::string replayPath;      // --replay FILE: play a replay back headless
  std::string server;          // --server URL: the online leaderboard
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

// sceneCount bounds --scene. Never exits; the caller prints `error` and exits with 2.
ParseResult ParseOptions(const std::vector<std::string>& args, int sceneCount);
std::string UsageText();

}  // namespace pw
