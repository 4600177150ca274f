// Opens the games service's screen of the game's one leaderboard (nothing without a service).
#pragma once

namespace pw {
class World;
}

namespace purrwagon {

void ShowHighScores(pw::World& world);

}  // namespace purrwagon
