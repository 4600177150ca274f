/*
 * Does each sign-in, score report and standing lookup on the local board inside the call, traces
 * the outcome, and leaves only the callback for later. The flag set by Authenticate gates the
 * rest: without a successful sign-in, reports fail and loads come back invalid. Opening the
 * leaderboard screen has no such gate, so it also works signed out.
 */
#include "platform/services/LocalGamesService.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/core/UserText.hpp"
#include "platform/world/World.hpp"

namespace pw {

// The id is built from the stored name, not the parameter, which may be moved from by then; this
// relies on playerName_ being declared before playerId_. "Ann" becomes "local:Ann", so another
// name is a separate profile.
LocalGamesService::LocalGamesService(World& world, Database& db, std::string playerName,
                                     bool failSignIn)
    : world_(world),
      board_(db),
      playerName_(playerName.empty() ? SystemUserName() : std::move(playerName)),
      playerId_("local:" + playerName_),
      failSignIn_(failSignIn) {
  world_.AddOverlay(&screen_);
}

std::string LocalGamesService::SystemUserName() {
  // The first that is a fit name: no control or format character can split a leaderboard row.
  auto fit = [](const char* name) {
    // Null is ruled out first, since getenv returns it for an unset variable.
    return name && PlayerNameProblem(name, kMaxPlayerNameChars).empty();
  };
  if (const passwd* pw = getpwuid(getuid()); pw && fit(pw->pw_name)) return pw->pw_name;
  if (const char* user = std::getenv("USER"); fit(user)) return user;
  return "player";
}

// Results wait for the world's next delivery; a service gone by then delivers nothing.
void LocalGamesService::Deliver(std::function<void()> fn) {
  world_.Post([alive = std::weak_ptr<char>(alive_), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void LocalGamesService::Activate() {
  activated_ = true;
  world_.Events().Emit("games", {{"action", "activate"}});
}

// The flag is set before the callback is posted, so the callback can report a score straight away.
// A repeated sign-in that fails also ends an earlier successful one.
void LocalGamesService::Authenticate(std::function<void(bool success)> done) {
  bool ok = !failSignIn_ && board_.AddPlayer(playerId_, playerName_);
  signedIn_ = ok;
  world_.Events().Emit("games", {{"action", "signin"}, {"success", ok}, {"player", playerName_}});
  if (done) Deliver([done = std::move(done), ok] { done(ok); });
}

void LocalGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool success)> done) {
  bool ok = signedIn_ && board_.AddScore(leaderboardId, playerId_, score);
  world_.Events().Emit("games", {{"action", "report"},
                                 {"leaderboard", leaderboardId},
                                 {"score", static_cast<long long>(score)},
                                 {"success", ok}});
  if (done) Deliver([done = std::move(done), ok] { done(ok); });
}

void LocalGamesService::LoadPlayerCentredScores(
    const std::string& leaderboardId, std::function<void(const LeaderboardScores&)> done) {
  LeaderboardScores result;
  result.leaderboardId = leaderboardId;
  result.valid = signedIn_;
  Json::Object event = {{"action", "load"}, {"leaderboard", leaderboardId}, {"valid", signedIn_}};
  // A signed-in player without a score gets a valid result with no entry, and the trace then lacks
  // score and rank.
  if (auto own = signedIn_ ? board_.Best(leaderboardId, playerId_) : std::nullopt) {
    result.hasPlayerEntry = true;
    result.playerEntry = {own->playerId, own->name, own->best, FormatScore(own->best), own->rank};
    event.emplace_back("score", static_cast<long long>(own->best));
    event.emplace_back("rank", own->rank);
  }
  world_.Events().Emit("games", event);
  if (done) Deliver([done = std::move(done), result = std::move(result)] { done(result); });
}

LeaderboardTable LocalGamesService::TopScores(const std::string& leaderboardId) const {
  // Without a sign-in there is no own row: an id that no profile uses.
  return board_.Table(leaderboardId, signedIn_ ? playerId_ : std::string(), kTopRows);
}

void LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
  LeaderboardTable table = TopScores(leaderboardId);
  // The count is read before the table is moved away, and covers the top rows only: a player
  // ranked 25th still gives 10.
  world_.Events().Emit("games", {{"action", "show"},
                                 {"leaderboard", leaderboardId},
                                 {"rows", static_cast<int>(table.top.size())}});
  screen_.Show(std::move(table));
}

}  // namespace pw
