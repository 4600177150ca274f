// The program: parses the command line, picks the backend, runs the frame loop.
#pragma once

#include <functional>

namespace pw {

class Database;
class World;
struct Options;

// Registers the game's scenes, templates, style sets and trace state with a fresh world.
using GameRegistration = std::function<void(World&)>;

// Gives a fresh world what the program gives it before the game registers: physics, the
// velocity probe of the trace, and the local advertising and games-service clients.
void InstallPlatform(const Options& options, World& world, Database& db);

// Returns the process exit status: 0 normal end, 1 failure while running, 2 bad input.
int RunApp(int argc, char** argv, const GameRegistration& registerGame);

}  // namespace pw
