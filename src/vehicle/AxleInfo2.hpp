// A second axle record with the same fields as AxleInfo; kept for scenes that were laid out with
// it, no component reads it.
#pragma once

namespace pw {
class PhysicsWheel;
}

namespace purrwagon {

struct AxleInfo2 {
  pw::PhysicsWheel* leftWheel = nullptr;
  pw::PhysicsWheel* rightWheel = nullptr;
  bool motor = false;
  bool steering = false;
};

}  // namespace purrwagon
