// Easing helpers of the follow cameras.
#pragma once

#include "platform/core/Math.hpp"

namespace purrwagon {

// A critically damped spring from `current` towards `target` that reaches it in about
// `smoothTime` seconds, without overshooting; `velocity` carries the spring's speed from call to
// call.
pw::Vec3 SmoothDamp(pw::Vec3 current, pw::Vec3 target, pw::Vec3& velocity, float smoothTime,
                    float dt);

// Interpolates between two angles in degrees by t (0 … 1) the shorter way round.
float LerpAngle(float fromDeg, float toDeg, float t);

}  // namespace purrwagon
