// Keeps its object (and the object's children) alive across every later scene load.
#pragma once

#include "platform/core/Component.hpp"

namespace purrwagon {

class DontDestroy final : public pw::Component {
 public:
  void OnCreate() override;
};

}  // namespace purrwagon
