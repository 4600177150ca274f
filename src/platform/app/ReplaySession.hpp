// Where replays meet the command line: the header a recorded session writes, the flags a re-play
// takes from a header, and the database a re-play starts from.
#pragma once

#include <string>

#include "platform/app/Options.hpp"
#include "platform/app/Replay.hpp"
#include "platform/core/Database.hpp"

namespace pw {

class World;

// The header of the session about to run in `world` with these flags.
ReplayHeader RecordedHeader(const Options& options, World& world, const Database& db,
                            const std::string& build);
// Sets the flags of a headless re-play of `header`; the problem when this build cannot play it.
std::string UseReplay(const ReplayHeader& header, const std::string& build, int sceneCount,
                      Options& options);
// An in-memory database holding the header's preferences.
Database ReplayDatabase(const ReplayHeader& header, Log& log);

}  // namespace pw
