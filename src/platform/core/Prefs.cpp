/*
 * Keeps integer preferences in the prefs table and remembers in known_ what this run has read or
 * written. Reads pass through Lookup, then Refill, which after a database repair reinserts
 * remembered values that are gone. Writes change the table first, then known_, then call Refill,
 * and tell the listener last; a failed write is logged and changes none of that state.
 */
#include "platform/core/Prefs.hpp"

#include <sqlite3.h>

#include <limits>

#include "platform/core/Database.hpp"
#include "platform/core/DatabaseSalvage.hpp"
#include "platform/core/Log.hpp"

namespace pw {

namespace {

// The value as an int, when it is an integer that fits one.
std::optional<int> AsInt(const Database::Statement& s, int col) {
  if (!s.ColumnIsInt(col)) return std::nullopt;
  const int64_t value = s.ColumnInt(col);
  // The check comes before the cast: 2147483648 is an integer to SQLite but one above the largest
  // 32-bit int, so it yields nothing.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

Prefs::Prefs(Database& db) : db_(&db) {}

Prefs::Found Prefs::Lookup(const std::string& key) const {
  return db_->Guarded([&] {
    Found found;
    auto s = db_->Prepare("SELECT value FROM prefs WHERE key = ?1");
    s.Bind(1, key);
    if (s.Step()) {
      found.row = true;
      found.value = AsInt(s, 0);
      if (!found.value) found.text = s.ColumnText(0);
    }
    return found;
  });
}

std::optional<int> Prefs::Read(const std::string& key) const {
  Found f = Lookup(key);
  // The lookup itself may have coincided with a repair, so a missing row is looked up again once
  // Refill has put values back.
  if (Refill()) f = Lookup(key);
  // insert reports true only for a key not yet in the set, which limits the warning to one per
  // key.
  if (f.row && !f.value && reported_.insert(key).second)
    db_->GetLog().Warning("the preference " + key + " holds " + Printable(f.text) +
                          ", which is not an int; it is treated as missing");
  if (f.value) known_[key] = *f.value;
  return f.value;
}

// After a repair, puts back what the salvage could not read but this run had seen; true when
// it put anything back.
bool Prefs::Refill() const {
  if (db_->Repairs() == repairsSeen_) return false;
  // Recorded before the loop, so one repair is handled once, while a further repair during the
  // loop still triggers the next call.
  repairsSeen_ = db_->Repairs();
  std::string restored;
  for (const auto& [key, value] : known_) {
    bool put = db_->Guarded([&, key = key, value = value] {
      // A row that survived the repair wins over the remembered value; the insert then changes 0
      // rows and the key is left out of the warning.
      auto s = db_->Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT DO NOTHING");
      return s.Bind(1, key).Bind(2, int64_t{value}).Run() && sqlite3_changes(db_->Handle()) > 0;
    });
    if (put) restored += (restored.empty() ? "" : ", ") + key;
  }
  if (!restored.empty())
    db_->GetLog().Warning("the repaired database had lost " + restored +
                          "; put back the values this run had read");
  return !restored.empty();
}

int Prefs::GetInt(const std::string& key) const {
  return GetInt(key, 0);
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  return Read(key).value_or(fallback);
}

bool Prefs::HasKey(const std::string& key) const {
  return Read(key).has_value();
}

void Prefs::SetInt(const std::string& key, int value) {
  bool ok = db_->Guarded([&] {
    auto s = db_->Prepare(
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    return s.Bind(1, key).Bind(2, int64_t{value}).Run();
  });
  if (!ok) {
    db_->GetLog().Error("cannot save the preference " + key + ": " + sqlite3_errmsg(db_->Handle()));
    return;
  }
  // With an int stored again, a later odd value under this key is news and may be logged once
  // more.
  reported_.erase(key);
  // Must precede Refill, which would otherwise put back the older value if a repair had lost the
  // row.
  known_[key] = value;
  Refill();
  if (listener_) listener_(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
  bool ok = db_->Guarded([&] {
    auto s = db_->Prepare("DELETE FROM prefs WHERE key = ?1");
    return s.Bind(1, key).Run();
  });
  if (!ok) {
    db_->GetLog().Error("cannot delete the preference " + key + ": " +
                        sqlite3_errmsg(db_->Handle()));
    return;
  }
  reported_.erase(key);
  // Forgotten before Refill, or a repair would bring the deleted key back.
  known_.erase(key);
  Refill();
  if (listener_) listener_(key, 0);  // a deleted key reads as 0 from now on
}

}  // namespace pw
