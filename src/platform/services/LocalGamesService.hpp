// The games service on this machine: the local profile signs in, scores go to the game's SQLite
// database (LocalLeaderboard), and the leaderboard screen is drawn over the game.
// Every result is delivered through World::Post: on the main thread, after the call returns.
// Every call is recorded as a "games" trace event.
#pragma once

#include <memory>
#include <string>

#include "platform/core/GamesService.hpp"
#include "platform/services/LeaderboardScreen.hpp"
#include "platform/services/LocalLeaderboard.hpp"

namespace pw {

class Database;
class World;

class LocalGamesService final : public GamesService {
 public:
  static constexpr int kTopRows = 10;  // rows of the leaderboard screen

  // Signs in as `playerName` (empty: the system user's name). With `failSignIn` every sign-in
  // fails. Registers the leaderboard screen with the world; own this service by the world
  // (World::SetGames) so the screen lives as long as the world does.
  LocalGamesService(World& world, Database& db, std::string playerName = {},
                    bool failSignIn = false);

  void Activate() override;
  void Authenticate(std::function<void(bool success)> done) override;
  bool Authenticated() const override { return signedIn_; }
  bool Activated() const { return activated_; }
  // Stores the score for the signed-in player; fails when nobody is signed in.
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   std::function<void(bool success)> done) override;
  // The player's best entry (rank among all players' bests); invalid when not signed in.
  void LoadPlayerCentredScores(const std::string& leaderboardId,
                               std::function<void(const LeaderboardScores&)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  // The rows the leaderboard screen shows: the top ten and the signed-in player's own row.
  LeaderboardTable TopScores(const std::string& leaderboardId) const;
  const std::string& PlayerId() const { return playerId_; }
  const std::string& PlayerName() const { return playerName_; }
  const LeaderboardScreen& Screen() const { return screen_; }

  // The name of the user running the game (passwd entry, else $USER, else "player").
  static std::string SystemUserName();

 private:
  void Deliver(std::function<void()> fn);

  World& world_;
  LocalLeaderboard board_;
  std::string playerName_;
  std::string playerId_;
  bool failSignIn_;
  bool activated_ = false;
  bool signedIn_ = false;
  LeaderboardScreen screen_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // posted results check it
};

}  // namespace pw
