// Identifiers issued by the games service for this game.
#pragma once

#include "game/Config.hpp"

namespace purrwagon {

struct GPGSIds {
  static constexpr const char* leaderboard_high_scores = GameConfig::kLeaderboardId;
};

}  // namespace purrwagon
