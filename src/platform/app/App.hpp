// The program: parses the command line, picks the backend, runs the frame loop.
#pragma once

#include <cstdint>
#include <functional>

namespace pw {

class World;
struct Replay;

// Registers the game's scenes, templates, style sets and trace state with a fresh world.
using GameRegistration = std::function<void(World&)>;

// Returns the process exit status: 0 normal end, 1 failure while running, 2 bad input.
int RunApp(int argc, char** argv, const GameRegistration& registerGame);

// Re-plays a replay headless, quietly, with no data directory; `afterFrame` sees the world after
// each frame. Returns the frames played, or -1 when the replay cannot be played by this build.
int64_t RunReplay(Replay replay, const GameRegistration& registerGame,
                  const std::function<void(World&)>& afterFrame);

}  // namespace pw
