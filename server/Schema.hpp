// The leaderboard's tables, created when missing (every server runs this at start; it is safe
// to run from several at once).
#pragma once

#include <string>
#include <vector>

namespace pws {

class PgConnection;

// Creates the tables, the histogram trigger and the given boards.
void CreateSchema(PgConnection& db, const std::vector<std::string>& boards);

}  // namespace pws
