/*
 * Animates the object's children from their starting layout: OnStart keeps each one's bearing and
 * height, and OnFrame works out each pose afresh from the age, so errors do not build up.
 */
#include "vehicle/RescueBurst.hpp"

#include <algorithm>

#include "platform/world/World.hpp"

namespace purrwagon {

void RescueBurst::OnStart() {
  for (pw::SceneObject* glint : Object().Children()) {
    const pw::Vec3 p = glint->GetTransform().LocalPosition();
    const pw::Vec3 flat{p.x, 0, p.z};
    // A child with no flat offset has no direction to normalize, so it gets +z.
    bearings_.push_back(pw::Length(flat) > 0 ? pw::Normalized(flat) : pw::Vec3{0, 0, 1});
    heights_.push_back(p.y);
  }
}

void RescueBurst::OnFrame() {
  age_ += World().DeltaTime();
  const float t = std::min(1.0f, age_ / seconds);
  if (t >= 1) {
    World().Destroy(Object());
    return;
  }
  // At t = 0.5 this is 0.75: with the default radii a glint is already 2.375 m out.
  const float out = 1 - (1 - t) * (1 - t);  // fast at first, easing off
  const auto& glints = Object().Children();
  for (size_t i = 0; i < glints.size() && i < bearings_.size(); ++i) {
    pw::Transform& g = glints[i]->GetTransform();
    g.SetLocalPosition(bearings_[i] * (fromRadius + (toRadius - fromRadius) * out) +
                       pw::Vec3{0, heights_[i] + rise * t, 0});
    g.SetLocalRotation(pw::Quat::AngleAxis(degreesPerSecond * age_, bearings_[i]) *
                       pw::Quat::Euler(0, 0, 45));
    g.SetLocalScale(pw::Vec3::One() * (1 - t));
  }
}

}  // namespace purrwagon
