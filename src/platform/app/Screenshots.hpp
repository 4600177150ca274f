// Where screen captures go: relative paths land in the data directory (folders are made), and
// the player's F12 pictures are numbered in its screenshots/ folder without overwriting any.
#pragma once

#include <string>

namespace pw {

// The absolute path for a capture; creates the missing folders. Empty when they cannot be made.
std::string ResolveScreenshotPath(const std::string& dataDir, const std::string& path);
// "screenshots/purrwagon-N.png" with N one past the highest number already there.
std::string NextPlayerScreenshot(const std::string& dataDir);

}  // namespace pw
