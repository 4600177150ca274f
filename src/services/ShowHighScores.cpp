/*
 * Forwards a request for the leaderboard screen to the world's games service, looked up afresh on
 * each call.
 */
#include "services/ShowHighScores.hpp"

#include "platform/core/GamesService.hpp"
#include "platform/world/World.hpp"
#include "services/GPGSIds.hpp"

namespace purrwagon {

void ShowHighScores(pw::World& world) {
  if (pw::GamesService* games = world.Games())
    games->ShowLeaderboard(GPGSIds::leaderboard_high_scores);
}

}  // namespace purrwagon
