/*
 * Works out where a capture goes without opening the file: one function makes a path absolute and
 * its folders ready, the other picks the player's next number.
 */
#include "platform/app/Screenshots.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace pw {

namespace fs = std::filesystem;

std::string ResolveScreenshotPath(const std::string& dataDir, const std::string& path) {
  fs::path p(path);
  if (p.is_relative()) p = fs::path(dataDir) / p;
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // An empty string is the only sign of failure, so callers must test for it.
  return ec ? std::string() : p.string();
}

std::string NextPlayerScreenshot(const std::string& dataDir) {
  constexpr std::string_view kPrefix = "purrwagon-";
  int highest = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "screenshots", ec)) {
    std::string name = e.path().stem().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    try {
      // stoi throws when no digits follow the prefix or the number overflows an int, and such
      // names are skipped.
      highest = std::max(highest, std::stoi(name.substr(kPrefix.size())));
    } catch (const std::exception&) {
    }
  }
  return "screenshots/" + std::string(kPrefix) + std::to_string(highest + 1) + ".png";
}

}  // namespace pw
