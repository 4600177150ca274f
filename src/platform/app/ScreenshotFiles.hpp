// ScreenshotFiles: opens the file each screen capture goes to, when the capture is taken, so
// that the name is reserved before the PNG is written in the background.
//   - The player's F12 pictures: the next free "screenshots/purrwagon-N.png" in the data
//     directory (folder made), created exclusively: two quick presses never share a file.
//   - The game's own relative paths: in the data directory (folders made); an existing regular
//     file there is replaced, as the game means to, but never through a link.
//   - Absolute paths (--screenshot-at): the folder must exist, and an existing file is never
//     replaced unless it is one this run wrote itself.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

#include "platform/core/UniqueFd.hpp"

namespace pw {

struct ScreenshotTarget {
  UniqueFd file;      // open for writing; empty when the capture cannot go there
  std::string path;   // the absolute path, for messages
  std::string error;  // why not, when `file` is empty
};

class ScreenshotFiles {
 public:
  explicit ScreenshotFiles(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  // The player's next numbered picture.
  ScreenshotTarget OpenNumbered();
  // A path the game or the command line named: relative ones in the data directory.
  ScreenshotTarget Open(const std::string& path);
  // Why a capture cannot be written to the absolute `path` (empty when it can), checked before
  // a run starts; Open checks again when the capture is taken.
  std::string Problem(const std::string& path) const;

 private:
  ScreenshotTarget OpenInDataDir(const std::string& relative);
  ScreenshotTarget OpenOutside(const std::string& path);
  bool Remember(ScreenshotTarget& target);

  std::string dataDir_;
  std::set<std::pair<dev_t, ino_t>> written_;  // files this run created or replaced
};

}  // namespace pw
