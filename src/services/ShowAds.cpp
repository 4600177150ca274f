/*
 * Requests each placement whose divisor divides loadCount: at 6 those with 1, 3 and 6, if ready.
 */
#include "services/ShowAds.hpp"

#include "platform/core/AdsClient.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void ShowAds::ShowAd() {
  pw::AdsClient* ads = World().Ads();
  if (!ads) return;  // no client: never ready
  for (const Placement& p : kPlacements)
    if (loadCount % p.divisor == 0 && ads->IsReady()) ads->Show(p.name);
}

}  // namespace purrwagon
