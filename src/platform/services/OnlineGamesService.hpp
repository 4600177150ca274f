// The games service over the network: the leaderboard server (server/) over HTTP.
//
// Identity without a password: 32 random bytes in the data directory (mode 0600) register a
// player once per server and are exchanged for a signed token when needed. A reported score goes
// up with the session's replay, which the server re-plays before the score counts.
//
// The game never waits for the network: every request runs on one worker thread, and its result
// comes back on the main thread (drained once a frame through World::Post). When the server
// cannot be reached, reports wait in a queue in the data directory and go out later; the
// leaderboard screen then shows the local board and says "OFFLINE". Every request and every
// outcome is recorded as a "games" trace event.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/GamesService.hpp"
#include "platform/core/HttpClient.hpp"
#include "platform/core/Json.hpp"
#include "platform/services/LeaderboardScreen.hpp"
#include "platform/services/LocalLeaderboard.hpp"

namespace pw {

class Database;
class World;

class OnlineGamesService final : public GamesService {
 public:
  static constexpr int kTopRows = 10;

  struct Config {
    std::string url;      // http://host:port
    std::string dataDir;  // the key, the player ids and the queue; empty: kept in memory
    std::string playerName;
    std::string build;                    // BuildId() of this game
    std::function<std::string()> replay;  // the session's replay so far
    double retrySeconds = 15;             // how often queued reports are tried again
  };

  OnlineGamesService(World& world, Database& db, Config config, std::unique_ptr<HttpClient> http);
  // Waits for the request in flight (bounded by its timeouts); reports not yet sent stay queued.
  ~OnlineGamesService() override;

  void Activate() override;
  void Authenticate(std::function<void(bool success)> done) override;
  bool Authenticated() const override { return signedIn_; }
  bool UploadsReplays() const override { return true; }
  // Sends the score with the session's replay; success once the server has accepted the run.
  // Otherwise the run waits in the queue.
  void ReportScore(int64_t score, const std::string& leaderboardId,
                   std::function<void(bool success)> done) override;
  void LoadPlayerCentredScores(const std::string& leaderboardId,
                               std::function<void(const LeaderboardScores&)> done) override;
  void ShowLeaderboard(const std::string& leaderboardId) override;

  const LeaderboardScreen& Screen() const { return screen_; }
  bool Offline() const { return offline_; }  // the last request found no server
  size_t QueuedReports() const { return queued_; }

 private:
  struct Report {
    std::string board, build, replay;
    int64_t score = 0;
  };
  struct Answer {  // one request's outcome, handed to the main thread
    int status = 0;
    std::string body;
  };

  // [SECTION] worker thread
  void Work();
  void OnWorker(std::function<void()> job);
  bool EnsureToken();
  Answer Call(const std::string& method, const std::string& path, const std::string& body,
              bool auth);
  Answer Register();
  bool SendQueued();  // true when the queue is empty afterwards
  void LoadState();
  void SaveQueue() const;
  void SavePlayers() const;

  // [SECTION] main thread
  void Deliver(std::function<void()> fn);
  void Drain();
  void Emit(Json::Object fields);

  World& world_;
  LocalLeaderboard local_;
  Config config_;
  std::unique_ptr<HttpClient> http_;
  LeaderboardScreen screen_;
  std::string localPlayerId_;

  // Main-thread state.
  bool signedIn_ = false;
  bool offline_ = false;
  size_t queued_ = 0;

  // Worker-thread state.
  std::string key_;                    // 64 hex digits
  Json players_ = Json::MakeObject();  // server URL → player id
  std::string token_;
  double tokenExpiry_ = 0;  // steady-clock seconds
  std::deque<Report> queue_;
  bool lastOffline_ = false;
  bool lastAccepted_ = false;  // the server took the last run sent (else refused it for good)
  bool closing_ = false;       // the service is going: requests are no longer sent

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::function<void()>> results_;
  bool stopping_ = false;
  std::thread worker_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pw
