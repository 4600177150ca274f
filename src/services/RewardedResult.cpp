#include "services/RewardedResult.hpp"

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
  return false;
}

}  // namespace purrwagon
