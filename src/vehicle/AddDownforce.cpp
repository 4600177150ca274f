#include "vehicle/AddDownforce.hpp"

#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void AddDownforce::OnStart() {
  RelativeDownforce = false;
  rb_ = Object().Get<pw::RigidBody>();
  rb_->SetCenterOfMass(kCenterOfMass);
}

void AddDownforce::OnPhysicsStep() {
  if (!RelativeDownforce) {
    const pw::PhysicsWorld* physics = pw::PhysicsWorld::Of(World());
    const pw::Vec3 gravity = physics ? physics->Gravity() : pw::Vec3{0, -9.81f, 0};
    rb_->AddForce(gravity * kGravityFactor, pw::ForceMode::Acceleration);
    return;
  }
  // The pull turns with the car through the loop; its own gravity is off meanwhile.
  rb_->AddRelativeForce({0, -kLoopPull, 0}, pw::ForceMode::Acceleration);
  pw::Transform& t = GetTransform();
  const pw::Vec3 p = t.Position();
  t.SetPosition({0, p.y, p.z});
}

}  // namespace purrwagon
