/*
 * Sets the pose afresh from the rest pose and elapsed time, so the motion stays centred on where
 * the object started.
 */
#include "field/Sparkle.hpp"

#include <cmath>

#include "platform/world/World.hpp"

namespace purrwagon {

void Sparkle::OnStart() {
  rest_ = GetTransform().LocalPosition();
  restRotation_ = GetTransform().LocalRotation();
}

void Sparkle::OnFrame() {
  time_ += World().DeltaTime();
  constexpr float kTwoPi = 6.2831853f;
  const float bob = bobHeight * std::sin(kTwoPi * bobPerSecond * time_);
  GetTransform().SetLocalPosition(rest_ + pw::Vec3{0, bob, 0});
  // Multiplied on the left, the spin turns about the parent's up axis.
  GetTransform().SetLocalRotation(pw::Quat::AngleAxis(degreesPerSecond * time_, pw::Vec3::Up()) *
                                  restRotation_);
}

}  // namespace purrwagon
