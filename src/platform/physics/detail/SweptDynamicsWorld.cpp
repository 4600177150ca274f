/*
 * Lets Bullet move the bodies first, then pulls back those whose convex parts would have run into
 * static geometry on the way. integrateTransforms notes the starting poses in swept_, which is
 * refilled on each call, and asks FreeFraction how much of each move is free. FreeFraction sweeps
 * the parts one by one, with StaticSweep deciding which hits count, and the smallest fraction
 * wins.
 */
#include "platform/physics/detail/SweptDynamicsWorld.hpp"

#include <algorithm>

namespace pw::physics_detail {

namespace {

// The closest static surface a part would meet head-on: triggers, moving bodies and the body
// itself do not stop it, nor do pairs the broadphase filter rules out (ignored layers), nor
// surfaces it slides along or moves away from.
struct StaticSweep final : btCollisionWorld::ClosestConvexResultCallback {
  StaticSweep(const btCollisionObject& self, btOverlappingPairCache& pairs, const btVector3& from,
              const btVector3& to, btScalar allowedPenetration)
      : ClosestConvexResultCallback(from, to),
        self(self),
        pairs(pairs),
        motion(to - from),
        allowed(allowedPenetration) {
    // Takes over the body's own filter, so the sweep honours the same layers as its ordinary
    // collisions. The body needs a broadphase handle, so it must already be in the world.
    m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &self || !other->isStaticObject() || !other->hasContactResponse()) return false;
    return pairs.needsBroadphaseCollision(
        proxy, const_cast<btCollisionObject&>(self).getBroadphaseHandle());
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // Some hits report their normal in the hit object's frame; it has to be in world space to be
    // compared with the motion.
    const btVector3 normal =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The dot product is the distance moved into the surface. With 0.04 allowed and a floor normal
    // of +y, a motion of (0, -0.01, 2) gives -0.01 and is ignored, while (0, -1, 2) gives -1 and
    // counts. An ignored hit leaves m_closestHitFraction alone, so a surface further on can still
    // be found.
    if (normal.dot(motion) >= -allowed) return 1;  // along or away from the surface
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

  const btCollisionObject& self;
  btOverlappingPairCache& pairs;
  btVector3 motion;
  btScalar allowed;
};

btScalar SmallestHalfSize(const btCollisionShape& shape) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  return std::min({half.x(), half.y(), half.z()});
}

}  // namespace

void SweptDynamicsWorld::integrateTransforms(btScalar timeStep) {
  swept_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    // The compound test guards the cast in FreeFraction.
    if (body->isActive() && !body->isStaticOrKinematicObject() &&
        body->getCcdMotionThreshold() > 0 && body->getCollisionShape()->isCompound())
      swept_.emplace_back(body, body->getWorldTransform());
  }
  // Overwrites the world transforms, so the starting poses must be recorded before this call and
  // the end poses read after it.
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  for (auto& [body, from] : swept_) {
    const btTransform to = body->getWorldTransform();
    const btScalar f = FreeFraction(*body, from, to);
    if (f >= 1) continue;
    // Rotation and position are cut by the same fraction: with f = 0.25, a 2 m move ends after 0.5
    // m and a quarter of the turn.
    btTransform stop(from.getRotation().slerp(to.getRotation(), f),
                     from.getOrigin().lerp(to.getOrigin(), f));
    body->proceedToTransform(stop);  // its velocity stays: the contact takes it next step
  }
}

btScalar SweptDynamicsWorld::FreeFraction(const btRigidBody& body, const btTransform& from,
                                          const btTransform& to) {
  const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
  btScalar free = 1;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    const btCollisionShape& part = *compound.getChildShape(i);
    if (!part.isConvex()) continue;
    const btTransform& local = compound.getChildTransform(i);
    const btTransform a = from * local, b = to * local;
    // A box with half sizes 1, 0.5 and 2 gets an inset of 0.2, and is swept only when its centre
    // moves further than that.
    const btScalar inset = kInset * SmallestHalfSize(part);
    // A part that moves less than its inset meets any surface in the discrete collision first.
    if ((b.getOrigin() - a.getOrigin()).length2() <= inset * inset) continue;
    StaticSweep sweep(body, *getPairCache(), a.getOrigin(), b.getOrigin(),
                      getDispatchInfo().m_allowedCcdPenetration);
    if (part.getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const auto& box = static_cast<const btBoxShape&>(part);
      // The constructor expects half sizes that include the margin. The box above is swept as 0.8,
      // 0.3 and 1.8.
      const btBoxShape copy(box.getHalfExtentsWithMargin() - btVector3(inset, inset, inset));
      convexSweepTest(&copy, a, b, sweep);
    } else {
      // Other convex parts are swept as a sphere round their own origin, so the longer reach of a
      // capsule, for one, is not covered.
      const btSphereShape copy(SmallestHalfSize(part) - inset);
      convexSweepTest(&copy, a, b, sweep);
    }
    // The parts move as one body, so the earliest hit limits them all: 0.7 and 0.4 give 0.4.
    if (sweep.hasHit()) free = std::min(free, sweep.m_closestHitFraction);
  }
  return free;
}

}  // namespace pw::physics_detail
