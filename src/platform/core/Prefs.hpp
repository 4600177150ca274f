// The preferences store: integers under text keys, in the game's database. A missing key reads
// as 0 (or the fallback given); every write is committed at once. Should the file be repaired
// during the run and lose a value this run has already read or written, that value is put back.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace pw {

class Database;

class Prefs {
 public:
  explicit Prefs(Database& db);

  // The stored value. A value that is no int (a bigger integer, a real, text: a file edited or
  // damaged outside the game) reads as missing, and is reported once per key in the log.
  int GetInt(const std::string& key) const;
  int GetInt(const std::string& key, int fallback) const;
  void SetInt(const std::string& key, int value);
  // True when the key holds an int (GetInt would not fall back).
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  // Called after every write (the trace records "prefs" events).
  void SetListener(std::function<void(const std::string&, int)> listener) {
    listener_ = std::move(listener);
  }

 private:
  struct Found {
    bool row = false;
    std::optional<int> value;
    std::string text;  // an odd value, for the log
  };
  Found Lookup(const std::string& key) const;
  std::optional<int> Read(const std::string& key) const;
  bool Refill() const;

  Database* db_;
  std::function<void(const std::string&, int)> listener_;
  mutable std::set<std::string> reported_;    // keys whose odd value the log has told of
  mutable std::map<std::string, int> known_;  // what this run has read or written
  mutable int repairsSeen_ = 0;
};

}  // namespace pw
