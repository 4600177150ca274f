/*
 * Corrects the camera's position late in the frame, pulling it in when something blocks the way
 * from the car. A sphere swept outwards from the car gives the free distance, Reach turns it into
 * one that shrinks at once but grows gradually, and AboveTerrain lifts the result. The eased
 * distance lives in reach_ between frames.
 */
#include "vehicle/CameraClearance.hpp"

#include <algorithm>

#include "game/Tags.hpp"
#include "platform/physics/HeightfieldCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/world/World.hpp"
#include "vehicle/DriftCamera.hpp"

namespace purrwagon {

void CameraClearance::OnStart() {
  pw::SceneObject* ground = World().FindWithTag(tag::kTerrain);
  terrain_ = ground ? ground->Get<pw::HeightfieldCollider>() : nullptr;
  reach_ = kFree;
}

void CameraClearance::OnLateFrame() {
  if (!car) return;
  pw::Transform& t = GetTransform();
  const pw::Vec3 from = car->GetTransform().DrawnPosition();
  const pw::Vec3 placed = t.Position();
  const float length = pw::Distance(placed, from);
  if (length < 1e-4f) return;
  const pw::Vec3 dir = (placed - from) / length;
  // A camera placed nearer than minDistance is pushed out to it, even with nothing in the way.
  const float wanted = std::max(length, minDistance);

  float clear = wanted;
  pw::RaycastHit hit;
  const pw::PhysicsWorld* physics = pw::PhysicsWorld::Of(World());
  if (physics && radius > 0 && physics->SphereCast(from, from + dir * wanted, radius, hit, car))
    clear = hit.distance;
  pw::Vec3 p = from + dir * Reach(wanted, clear);
  AboveTerrain(p);
  // An unmoved camera keeps the rotation it already has.
  if (pw::Distance(p, placed) < 1e-5f) return;
  t.SetPosition(p);
  if (!lookAtTarget) return;
  // The chase view keeps the world's up; the side view keeps its own tilt with the car.
  t.LookAt(lookAtTarget->DrawnPosition(), DriftCamera::m_ShowingSideView ? t.Up() : pw::Vec3::Up());
}

// With wanted 8 and reach_ 3, a path clear to 8 lets reach_ grow by easeOut times the frame time
// until it is within 0.001 of 8; then it returns to kFree.
float CameraClearance::Reach(float wanted, float clear) {
  if (clear < std::min(reach_, wanted))
    reach_ = clear;  // in at once: nothing may stand between the camera and the car
  else if (reach_ < wanted)
    reach_ = std::min(clear, reach_ + easeOut * World().DeltaTime());
  if (reach_ >= wanted - 1e-3f) reach_ = kFree;
  return std::min(wanted, reach_);
}

void CameraClearance::AboveTerrain(pw::Vec3& position) const {
  float ground = 0;
  if (terrain_ && terrain_->HeightAt(position, ground))
    position.y = std::max(position.y, ground + terrainClearance);
}

}  // namespace purrwagon
