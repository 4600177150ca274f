// Reads of the preferences table that the Prefs calls do not offer: every integer (the start of
// a replay) and a text setting (the leaderboard server's URL, which is no integer).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pw {

class Database;

// Every key holding an integer, by key.
std::vector<std::pair<std::string, int>> StoredInts(const Database& db);
// The text stored under `key` ("LeaderboardServer"); empty when there is none.
std::string StoredText(const Database& db, const std::string& key);

}  // namespace pw
