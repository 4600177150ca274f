// The program: parses the command line, picks the backend, runs the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pw {

class ClipRegistry;
class Database;
class TextureRegistry;
class World;
struct Options;
struct Replay;

// Registers the game's scenes, templates, style sets and trace state with a fresh world.
using GameRegistration = std::function<void(World&)>;

// The game's own pictures and sounds: `textures` is called with the renderer's registry when a
// window opens, `clips` with the sound device's registry when it opens (neither is called in a
// headless run, which draws and plays nothing).
struct GameContent {
  std::function<void(TextureRegistry&)> textures;
  std::function<void(ClipRegistry&)> clips;
};

// Gives a fresh world what the program gives it before the game registers: physics, the
// velocity probe of the trace, the local advertising client and the games service: the local
// one, or with a leaderboard server the online one, which keeps its state in `dataDir` and
// uploads `replay()` (the session's replay so far) with each score.
void InstallPlatform(const Options& options, World& world, Database& db,
                     const std::string& dataDir = "", std::function<std::string()> replay = {});

// Returns the process exit status: 0 normal end, 1 failure while running, 2 bad input.
int RunApp(int argc, char** argv, const GameRegistration& registerGame, const GameContent& content);

// Re-plays a replay headless, quietly, with no data directory; `afterFrame` sees the world after
// each frame. Returns the frames played, or -1 when the replay cannot be played by this build.
int64_t RunReplay(Replay replay, const GameRegistration& registerGame,
                  const std::function<void(World&)>& afterFrame);

}  // namespace pw
