/*
 * Appends each score as a row and works out bests and ranks in SQL at read time, so no stored
 * standing can go stale. Both reads start from kBests and add their own SELECT. Public methods
 * enter Database::Guarded, while ReadBest runs bare so that Table can use it inside its own
 * guarded block.
 */
#include "platform/services/LocalLeaderboard.hpp"

#include <ctime>

#include "platform/core/Database.hpp"

namespace pw {

namespace {

// Each player's best on leaderboard ?1, with the row that first reached it (for ties).
constexpr const char* kBests =
    "WITH bests AS (SELECT player, MAX(value) AS best FROM scores WHERE leaderboard = ?1"
    " GROUP BY player),"
    " ranked AS (SELECT b.player, b.best,"
    " (SELECT MIN(s.rowid) FROM scores s WHERE s.leaderboard = ?1 AND s.player = b.player"
    " AND s.value = b.best) AS first,"
    " RANK() OVER (ORDER BY b.best DESC) AS rank FROM bests b) ";

// Both SELECTs must keep this column order: rank, player id, name, best.
LeaderboardRow ReadRow(const Database::Statement& s) {
  return {static_cast<int>(s.ColumnInt(0)), s.ColumnText(1), s.ColumnText(2), s.ColumnInt(3)};
}

}  // namespace

std::string FormatScore(int64_t value) {
  return std::to_string(value);
}

LocalLeaderboard::LocalLeaderboard(Database& db) : db_(db) {}

// A known id only has its name replaced; its scores refer to the id and stay with it.
bool LocalLeaderboard::AddPlayer(const std::string& id, const std::string& name) {
  return db_.Guarded([&] {
    auto s = db_.Prepare(
        "INSERT INTO players(id, name) VALUES(?1, ?2)"
        " ON CONFLICT(id) DO UPDATE SET name = excluded.name");
    return s.Bind(1, id).Bind(2, name).Run();
  });
}

bool LocalLeaderboard::AddScore(const std::string& leaderboardId, const std::string& playerId,
                                int64_t value) {
  // Taken outside the guarded block, so a rerun stores the same time.
  const auto at = static_cast<int64_t>(std::time(nullptr));
  return db_.Guarded([&] {
    auto s =
        db_.Prepare("INSERT INTO scores(leaderboard, player, value, at) VALUES(?1, ?2, ?3, ?4)");
    return s.Bind(1, leaderboardId).Bind(2, playerId).Bind(3, value).Bind(4, at).Run();
  });
}

std::optional<LeaderboardRow> LocalLeaderboard::Best(const std::string& leaderboardId,
                                                     const std::string& playerId) const {
  return db_.Guarded([&] { return ReadBest(leaderboardId, playerId); });
}

// The player is filtered out after ranking, so the rank still counts everyone: with bests 300,
// 200, 200 and 100, the last player gets 4. A score whose player has no profile shows the id as
// its name.
std::optional<LeaderboardRow> LocalLeaderboard::ReadBest(const std::string& leaderboardId,
                                                         const std::string& playerId) const {
  std::string sql = std::string(kBests) +
                    "SELECT r.rank, r.player, COALESCE(p.name, r.player), r.best FROM ranked r"
                    " LEFT JOIN players p ON p.id = r.player WHERE r.player = ?2";
  auto s = db_.Prepare(sql.c_str());
  s.Bind(1, leaderboardId).Bind(2, playerId);
  if (!s.Step()) return std::nullopt;
  return ReadRow(s);
}

LeaderboardTable LocalLeaderboard::Table(const std::string& leaderboardId,
                                         const std::string& playerId, int count) const {
  return db_.Guarded([&] {
    // Created inside the block, so a rerun starts empty instead of adding the rows twice.
    LeaderboardTable table;
    table.leaderboardId = leaderboardId;
    std::string sql = std::string(kBests) +
                      "SELECT r.rank, r.player, COALESCE(p.name, r.player), r.best FROM ranked r"
                      " LEFT JOIN players p ON p.id = r.player"
                      " ORDER BY r.rank, r.first LIMIT ?2";
    auto s = db_.Prepare(sql.c_str());
    s.Bind(1, leaderboardId).Bind(2, int64_t{count});
    while (s.Step()) table.top.push_back(ReadRow(s));
    // A separate query without the limit, so a player ranked 25th is found even when count is 10.
    if (auto own = ReadBest(leaderboardId, playerId)) {
      table.hasPlayer = true;
      table.player = *own;
    }
    return table;
  });
}

}  // namespace pw
