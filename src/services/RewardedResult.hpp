// Showing a rewarded video and the log line of its result, shared by the game-over video and
// the fur unlock.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/AdsClient.hpp"
#include "platform/core/Log.hpp"

namespace pw {
class World;
}

namespace purrwagon {

struct RewardedResult {
  static constexpr const char* kFailed = "Video failed to show";
  static constexpr const char* kSkipped = "Video was skipped - Do NOT reward the player";
  static constexpr const char* kFinished = "Video completed - Offer a reward to the player";

  // Writes the result's line (error, warning or information); true when the player earned it.
  static bool Log(pw::Log& log, pw::AdResult result);
  // Shows the video of `placement` and hands its result to `handle`, never inside this call:
  // Failed without an ads client, and nothing when the result arrives after `alive` has gone
  // with its owner. Readiness is not asked: whatever the client says comes back as the result.
  static void Show(pw::World& world, const char* placement, std::weak_ptr<char> alive,
                   std::function<void(pw::AdResult)> handle);
};

}  // namespace purrwagon
