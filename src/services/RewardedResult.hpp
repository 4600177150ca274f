// The log line of a rewarded video's result, shared by the game-over video and the fur unlock.
#pragma once

#include "platform/core/Log.hpp"
#include "platform/services/AdsClient.hpp"

namespace purrwagon {

struct RewardedResult {
  static constexpr const char* kFailed = "Video failed to show";
  static constexpr const char* kSkipped = "Video was skipped - Do NOT reward the player";
  static constexpr const char* kFinished = "Video completed - Offer a reward to the player";

  // Writes the result's line (error, warning or information); true when the player earned it.
  static bool Log(pw::Log& log, pw::AdResult result);
};

}  // namespace purrwagon
