// The local leaderboard: every local profile's scores in the game's SQLite database.
// Tables players(id, name) and scores(leaderboard, player, value, at); every report is kept and a
// player's standing is their best. A read or write that meets a damaged file has it repaired
// and runs again (Database::Guarded). Ranks are shared on ties ("1, 2, 2, 4"); among equal bests
// the one reached first is listed first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pw {

class Database;

// One player's best score on one leaderboard and its rank among all players' bests (1-based).
struct LeaderboardRow {
  int rank = 0;
  std::string playerId;
  std::string name;
  int64_t best = 0;
};

// What the leaderboard screen shows: the top rows and the player's own row.
struct LeaderboardTable {
  std::string leaderboardId;
  std::vector<LeaderboardRow> top;  // best first
  bool hasPlayer = false;           // the player has a score on this leaderboard
  LeaderboardRow player;            // also filled when the player is outside `top`
};

// Scores are shown and handed to the game as plain decimal digits ("1234", "-5"), so the
// game can read them back as integers.
std::string FormatScore(int64_t value);

class LocalLeaderboard {
 public:
  // The tables are the database's own (DatabaseSchema). The database must outlive this object.
  explicit LocalLeaderboard(Database& db);

  // Records (or renames) a profile. False when the write failed.
  bool AddPlayer(const std::string& id, const std::string& name);
  // Records one score at once. False when the write failed.
  bool AddScore(const std::string& leaderboardId, const std::string& playerId, int64_t value);

  // The player's best and rank; empty when the player has no score there.
  std::optional<LeaderboardRow> Best(const std::string& leaderboardId,
                                     const std::string& playerId) const;
  // The best `count` players and the given player's own row.
  LeaderboardTable Table(const std::string& leaderboardId, const std::string& playerId,
                         int count) const;

 private:
  std::optional<LeaderboardRow> ReadBest(const std::string& leaderboardId,
                                         const std::string& playerId) const;

  Database& db_;
};

}  // namespace pw
