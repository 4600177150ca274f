// Any bytes as the game's database file: opened as the game opens it at start, then read and
// written through the preferences and the local leaderboard as a game does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"
#include "platform/services/LocalLeaderboard.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path& DataDir() {
  static const fs::path dir =
      fs::temp_directory_path() / ("purrwagon-fuzz-db-" + std::to_string(getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pw;
  const fs::path& dir = DataDir();
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "purrwagon.db", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    Log log;
    log.SetEcho(false);
    Database db = Database::Open(dir.string(), log);
    Prefs prefs(db);
    const int best = prefs.GetInt("BestScore");
    for (const char* key : {"SelectedFur", "LeftHanded", "Fur1Unlocked"}) prefs.GetInt(key);
    prefs.SetInt("BestScore", best + 1);
    LocalLeaderboard board(db);
    board.AddPlayer("local:fuzz", "fuzz");
    board.AddScore("board", "local:fuzz", best);
    board.Best("board", "local:fuzz");
    board.Table("board", "local:fuzz", 10);
  }
  fs::remove_all(dir);
  return 0;
}
