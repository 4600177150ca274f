// A developer's example of the outlined label: one "Laser" label drawn from the start hook.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/gui/Gui.hpp"

namespace purrwagon {

class OutlineGUIExampleUse final : public pw::Component {
 public:
  pw::StyleSet* skin = nullptr;
  void OnStart() override;
};

}  // namespace purrwagon
