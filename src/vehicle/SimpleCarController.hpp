// The first, keyboard-only drive: every physics step the smoothed axes give the torque and the
// steer angle of the axles that drive and steer. No drag, no wheel visuals, no on-screen buttons.
#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "vehicle/AxleInfo.hpp"

namespace purrwagon {

class SimpleCarController final : public pw::Component {
 public:
  std::vector<AxleInfo> axleInfos;
  float maxMotorTorque = 0;    // N·m per driven wheel
  float maxSteeringAngle = 0;  // degrees

  void OnPhysicsStep() override;
};

}  // namespace purrwagon
