// Internal to the physics layer: Bullet's headers and conversions between our math types and
// Bullet's. Never included by a public header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.hpp"

namespace pw::physics_detail {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}
inline btTransform Translation(const btVector3& v) {
  return btTransform(btQuaternion::getIdentity(), v);
}

// Our own collision groups next to Bullet's defaults (Default 1, Static 2, Kinematic 4,
// SensorTrigger 16): a trigger that rides on a body needs a group of its own.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupStaticTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kGroupMovingTrigger = 64;
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

}  // namespace pw::physics_detail
