// On every bad ball: each frame it turns at once towards the nearest of the car and the good
// balls (the car wins ties) and flies forward at `speed`, moved by setting its position. After
// the game it flies on without turning.
#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class SceneObject;
class Transform;
class World;
}  // namespace pw

namespace purrwagon {

class BadballScript : public pw::Component {
 public:
  static constexpr float kSpeed = 10;  // units per second

  pw::Transform* target = nullptr;  // the last candidate chosen; may have been destroyed since
  float speed = 0;                  // set by the start hook

  void OnStart() override { speed = kSpeed; }
  void OnFrame() override;

  // The candidate nearest to `from`: the live objects tagged "Player", then those tagged
  // "Goodball", in creation order; an earlier one wins a tie. Null when there is none.
  static pw::SceneObject* Nearest(const pw::World& world, pw::Vec3 from);

 private:
  bool TargetExists() const;
  uint64_t targetId_ = 0;  // `target`'s object, to tell whether it still exists
};

}  // namespace purrwagon
