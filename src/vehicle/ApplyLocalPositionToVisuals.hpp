// Puts a physics wheel's visible model (the first child of the wheel's object) at the wheel's
// world pose, with no offset: the model's own axes must be the wheel's (x the axle, y up, z
// forward). A wheel without a child is left alone.
#pragma once

namespace pw {
class PhysicsWheel;
}

namespace purrwagon {

void ApplyLocalPositionToVisuals(pw::PhysicsWheel& collider);

}  // namespace purrwagon
