// Hands the bootstrap scene over to the title scene, once, from its start hook.
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class LoadStartScene final : public pw::Component {
 public:
  static constexpr int kBootstrapScene = 0;
  static constexpr int kTitleScene = 1;
  void OnStart() override;
};

}  // namespace purrwagon
