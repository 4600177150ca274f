#include "platform/render/Camera.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"

namespace pw {

Mat4 Camera::ViewMatrix() const {
  const Transform& t = Object().GetTransform();
  Quat inv = t.DrawnRotation().Inverse();
  Vec3 p = t.DrawnPosition();
  // The camera looks along its +z with +x to its left (the world is right-handed): a half turn
  // about y takes that to GL's eye space.
  Mat4 toEye;
  toEye.At(0, 0) = -1;
  toEye.At(2, 2) = -1;
  return toEye * Mat4::Trs(inv * -p, inv, Vec3::One());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  float n = std::max(nearClip, 1e-4f);
  float f = std::max(farClip, n * 1.001f);
  float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  return Mat4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

}  // namespace pw
