// The program: parses the command line, picks the backend, runs the frame loop.
#pragma once

#include <functional>

namespace pw {

class World;

// Registers the game's scenes, templates, style sets and trace state with a fresh world.
using GameRegistration = std::function<void(World&)>;

// Returns the process exit status: 0 normal end, 1 failure while running, 2 bad input.
int RunApp(int argc, char** argv, const GameRegistration& registerGame);

}  // namespace pw
