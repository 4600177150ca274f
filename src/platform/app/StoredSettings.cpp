/*
 * Reads the prefs table directly and filters on SQLite's own value type, so a key that holds
 * another type is left out rather than converted.
 */
#include "platform/app/StoredSettings.hpp"

#include "platform/core/Database.hpp"

namespace pw {

std::vector<std::pair<std::string, int>> StoredInts(const Database& db) {
  std::vector<std::pair<std::string, int>> out;
  // The range check keeps the cast to int below from cutting a 64-bit value short.
  auto s = db.Prepare(
      "SELECT key, value FROM prefs WHERE typeof(value) = 'integer'"
      " AND value BETWEEN -2147483648 AND 2147483647 ORDER BY key");
  while (s.Step()) out.emplace_back(s.ColumnText(0), static_cast<int>(s.ColumnInt(1)));
  return out;
}

std::string StoredText(const Database& db, const std::string& key) {
  auto s = db.Prepare("SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'text'");
  s.Bind(1, key);
  return s.Step() ? s.ColumnText(0) : std::string();
}

}  // namespace pw
