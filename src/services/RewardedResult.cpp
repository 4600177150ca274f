/*
 * Turns a rewarded video's outcome into one log line and a yes-or-no on the reward, and keeps a
 * late result from reaching an owner that is gone.
 */
#include "services/RewardedResult.hpp"

#include <utility>

#include "platform/world/World.hpp"

namespace purrwagon {

bool RewardedResult::Log(pw::Log& log, pw::AdResult result) {
  switch (result) {
    case pw::AdResult::Failed:
      log.Error(kFailed);
      return false;
    case pw::AdResult::Skipped:
      log.Warning(kSkipped);
      return false;
    case pw::AdResult::Finished:
      log.Info(kFinished);
      return true;
  }
  // Reached only by a value outside the three cases, which earns nothing.
  return false;
}

void RewardedResult::Show(pw::World& world, const char* placement, std::weak_ptr<char> alive,
                          std::function<void(pw::AdResult)> handle) {
  // The owner is checked on delivery, not on request, because it may disappear in between.
  auto deliver = [alive = std::move(alive), handle = std::move(handle)](pw::AdResult r) {
    if (!alive.expired()) handle(r);
  };
  pw::AdsClient* ads = world.Ads();
  // Like a client's own result, the failure is posted, never handed over inside this call.
  if (!ads) return world.Post([deliver = std::move(deliver)] { deliver(pw::AdResult::Failed); });
  ads->Show(placement, std::move(deliver));
}

}  // namespace purrwagon
