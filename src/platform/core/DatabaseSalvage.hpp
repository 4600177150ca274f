// Reading what is left of a damaged database file: every preference, player and score row that
// can still be read, copied into a database of the game's shape (DatabaseSchema).
#pragma once

#include <string>
#include <vector>

#include "platform/core/UserText.hpp"

struct sqlite3;

namespace pw {

struct SalvageReport {
  std::vector<std::string> prefs;  // the keys kept, in the order read; "Volume (the
                                   // highest of 2 rows)" where one key had several rows
  int players = 0;                 // rows kept
  int scores = 0;
  std::vector<std::string> lost;  // what could not be read, one phrase each

  // One line for the log: "kept the preferences Volume and Fullscreen, 1 player and
  // 12 scores; lost: ...".
  std::string Summary() const;
};

// Copies every row of `from` that can be read into `to`, which has the game's tables (and is
// best inside a transaction). Rows are read through the tables, never an index, and a damaged
// part of a table is stepped over to the rows behind it. Where a damaged file holds two rows
// for one preference, the higher value is kept: neither a best score nor an unlock is lowered.
// Rows whose values are not of the game's types (a preference that is no int) are left behind.
SalvageReport Salvage(sqlite3* from, sqlite3* to);

}  // namespace pw
