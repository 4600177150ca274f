/*
 * Turns an ad result into lower-case text; a value outside the enum gives "failed".
 */
#include "platform/core/AdsClient.hpp"

namespace pw {

const char* AdResultName(AdResult result) {
  switch (result) {
    case AdResult::Failed:
      return "failed";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Finished:
      return "finished";
  }
  return "failed";
}

}  // namespace pw
