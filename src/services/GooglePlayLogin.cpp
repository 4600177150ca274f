#include "services/GooglePlayLogin.hpp"

#include <charconv>

#include "game/PrefKeys.hpp"
#include "platform/world/World.hpp"
#include "services/GPGSIds.hpp"

namespace purrwagon {

void GooglePlayLogin::OnCreate() {
  BestScore = World().Prefs().GetInt(prefkey::kBestScore);
  pw::GamesService* games = World().Games();
  if (!games) return;  // no service: the sign-in simply fails
  games->Activate();
  games->Authenticate([this, alive = std::weak_ptr<char>(alive_)](bool success) {
    if (!alive.expired()) OnSignedIn(success);
  });
}

void GooglePlayLogin::OnSignedIn(bool success) {
  if (success) LoadBestScore();  // a failed sign-in ends here, silently
}

void GooglePlayLogin::LoadBestScore() {
  pw::GamesService* games = World().Games();
  if (!games) return;
  games->LoadPlayerCentredScores(
      GPGSIds::leaderboard_high_scores,
      [this, alive = std::weak_ptr<char>(alive_)](const pw::LeaderboardScores& scores) {
        if (!alive.expired()) OnScoresLoaded(scores);
      });
}

void GooglePlayLogin::OnScoresLoaded(const pw::LeaderboardScores& scores) {
  pw::Log& log = World().Log();
  const pw::LeaderboardEntry& own = scores.playerEntry;
  log.Info(scores.valid ? "True" : "False");  // logged only; the value is not tested
  log.Info(scores.leaderboardId);
  if (scores.hasPlayerEntry)
    log.Info("Rank: " + std::to_string(own.rank) + ", Player: " + own.userId +
             ", Value: " + own.formattedValue);
  else
    log.Info("No score entry");
  log.Info(scores.hasPlayerEntry ? own.userId : "(no player)");
  log.Info(scores.hasPlayerEntry ? own.formattedValue : "(no score)");
  if (!scores.hasPlayerEntry) return;
  // A game may have stored a new best since the sign-in started: compare with the store as it
  // is now, so a late result never lowers the device's best.
  BestScore = World().Prefs().GetInt(prefkey::kBestScore);
  std::optional<int> value = ParseScore(own.formattedValue);
  if (value && *value > BestScore) World().Prefs().SetInt(prefkey::kBestScore, *value);
}

std::optional<int> GooglePlayLogin::ParseScore(const std::string& formatted) {
  const char* first = formatted.data();
  const char* last = first + formatted.size();
  int value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  if (formatted.empty() || ec != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace purrwagon
