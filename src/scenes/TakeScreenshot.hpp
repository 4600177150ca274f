// Writes one screenshot, four times the screen size, as soon as it starts.
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class TakeScreenshot final : public pw::Component {
 public:
  static constexpr int kScale = 4;
  void OnStart() override;
};

}  // namespace purrwagon
