// An advert outcome as a test name ("Finish"), for the suites that run once per outcome.
#pragma once

#include <string>

#include "platform/services/LocalAds.hpp"

namespace pw::testutil {

inline std::string OutcomeName(LocalAds::Outcome outcome) {
  switch (outcome) {
    case LocalAds::Outcome::Interactive:
      return "Interactive";
    case LocalAds::Outcome::Finish:
      return "Finish";
    case LocalAds::Outcome::Skip:
      return "Skip";
    case LocalAds::Outcome::Fail:
      return "Fail";
    case LocalAds::Outcome::Unready:
      return "Unready";
  }
  return "Unknown";
}

}  // namespace pw::testutil
