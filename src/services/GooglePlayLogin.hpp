// Signs the player in to the games service when created, then reads the player's own entry of the
// game's leaderboard; a higher leaderboard score raises the device's best ("BestScore").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GamesService.hpp"

namespace purrwagon {

class GooglePlayLogin final : public pw::Component {
 public:
  void OnCreate() override;
  // Asks for the player-centred entry (one row, public, all time) of the game's leaderboard.
  void LoadBestScore();

  // A leaderboard's formatted value as a plain decimal integer ("15", "-3"); empty otherwise.
  static std::optional<int> ParseScore(const std::string& formatted);

 private:
  void OnSignedIn(bool success);
  void OnScoresLoaded(const pw::LeaderboardScores& scores);

  int BestScore = 0;  // "BestScore" as read at creation, and again when the result arrives
  // Results arrive frames later; a component gone by then hears nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace purrwagon
