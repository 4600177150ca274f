// The games-service client: sign-in, leaderboard scores, the leaderboard screen.
// Every result arrives later on the main thread (World::Post), never inside the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pw {

struct LeaderboardEntry {
  std::string userId;
  std::string userName;
  int64_t value = 0;
  std::string formattedValue;
  int rank = 0;  // 1-based
};

// The player-centred score of one leaderboard.
struct LeaderboardScores {
  bool valid = false;
  std::string leaderboardId;
  bool hasPlayerEntry = false;
  LeaderboardEntry playerEntry;
};

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual void Activate() = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool Authenticated() const = 0;
  virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                           std::function<void(bool success)> done) = 0;
  virtual void LoadPlayerCentredScores(const std::string& leaderboardId,
                                       std::function<void(const LeaderboardScores&)> done) = 0;
  virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
  // Whether each reported score goes up with the session's replay (then the app records one).
  virtual bool UploadsReplays() const { return false; }
};

}  // namespace pw
