// Keeps the play camera where it can see the car, after the camera component that placed it this
// frame (put it on the same object, after that one): never nearer the car than minDistance, out
// of whatever solid lies between the car and the camera (pulled in along that line at once,
// easing back out once clear) and clear of the terrain below. It works on the car as drawn.
#pragma once

#include <limits>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class HeightfieldCollider;
class SceneObject;
class Transform;
}  // namespace pw

namespace purrwagon {

class CameraClearance final : public pw::Component {
 public:
  // [SECTION] scene configuration
  pw::SceneObject* car = nullptr;         // the line of sight starts here, through its colliders
  pw::Transform* lookAtTarget = nullptr;  // looked at again when the camera had to move
  float radius = 0;                       // m, of the sphere swept along it (0: no sweep)
  float minDistance = 0;                  // m from the car
  float terrainClearance = 0;             // m above the terrain
  float easeOut = 0;                      // m/s, back out towards where it wants to be

  void OnStart() override;
  void OnLateFrame() override;

 private:
  static constexpr float kFree = std::numeric_limits<float>::infinity();
  // How far from the car the camera may be, given how far it wants to be and how far the line
  // of sight is clear.
  float Reach(float wanted, float clear);
  void AboveTerrain(pw::Vec3& position) const;

  pw::HeightfieldCollider* terrain_ = nullptr;  // the object tagged "Terrain", found at the start
  float reach_ = kFree;                         // pulled in to this distance (kFree: not pulled in)
};

}  // namespace purrwagon
