// Builds the version text the title screen shows: "V" + version + " (" + build + ")".
#pragma once

#include <string>

#include "platform/core/Component.hpp"

namespace purrwagon {

class VersionNumberScript final : public pw::Component {
 public:
  std::string CurrentVersionNumber;  // set by the start hook
  std::string VersionNumber;         // scene configuration
  std::string BuildNumber;           // scene configuration

  void OnStart() override { CurrentVersionNumber = "V" + VersionNumber + " (" + BuildNumber + ")"; }
};

}  // namespace purrwagon
