// Contact: what OnContactBegin/OnContactStay tell a component about the object it touches.
// Valid during the hook only.
#pragma once

#include "platform/core/Math.hpp"

namespace pw {

class SceneObject;
class Collider;
class RigidBody;

struct Contact {
  SceneObject& other;     // the object touched (a body's object, or a static collider's)
  Collider& collider;     // the collider of the other object that was touched
  RigidBody* body;        // the other object's body, null when it is static
  Vec3 point;             // deepest contact point, world space
  Vec3 normal;            // unit, pointing from the other object towards this one
  Vec3 relativeVelocity;  // this body's velocity minus the other's, before the step
};

}  // namespace pw
