// The game's configuration values: identifiers issued by the services, version, test mode.
#pragma once

namespace purrwagon {

struct GameConfig {
  static constexpr const char* kAdsGameId = "4318273";                 // 7 digits
  static constexpr const char* kLeaderboardId = "CgkIpurrwagon00001";  // 18 characters
  static constexpr bool kAdsTestMode = true;
  static constexpr const char* kVersionNumber = "1.0";
  static constexpr const char* kBuildNumber = "1";
};

}  // namespace purrwagon
