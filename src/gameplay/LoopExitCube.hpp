// A trigger volume at an end of a loop: the car entering or leaving it leaves loop mode.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {
class SceneObject;
}

namespace purrwagon {

class CollisionScript;

class LoopExitCube final : public pw::Component {
 public:
  pw::SceneObject* purrwagon_root = nullptr;  // scene configuration

  void OnStart() override;
  void OnTriggerEnter(pw::Collider& other) override;
  void OnTriggerExit(pw::Collider& other) override;

 private:
  void Leave(pw::Collider& other);
  CollisionScript* CS = nullptr;
};

}  // namespace purrwagon
