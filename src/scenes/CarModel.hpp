// The visible car, without physics: a furry body ("body"), the face ("Symmetry": head, ears as
// cones, eyes and nose), the tail ("Joint": a chain of tapering segments) and four wheels. The
// title scene shows it on a turntable; the play scene puts it under "purrwagon_root".
// Its origin is on the ground under the car's centre; it faces +z; the wheels touch y = 0.
#pragma once

#include <array>

#include "platform/core/Math.hpp"
#include "platform/core/SceneObject.hpp"

namespace pw {
class World;
}

namespace purrwagon {

struct CarModel {
  static constexpr const char* kRootName = "purrwagon_model";
  static constexpr float kWheelRadius = 0.32f;
  static constexpr float kWheelWidth = 0.24f;
  // Wheel objects (their origin is the wheel's centre, the axle along x) and where they sit.
  static constexpr std::array<const char*, 4> kWheelNames = {
      "purrwagon_wheel_front_left", "purrwagon_wheel_front_right", "purrwagon_wheel_rear_left",
      "purrwagon_wheel_rear_right"};
  static constexpr std::array<pw::Vec3, 4> kWheelPositions = {{{0.58f, kWheelRadius, 0.58f},
                                                               {-0.58f, kWheelRadius, 0.58f},
                                                               {0.58f, kWheelRadius, -0.58f},
                                                               {-0.58f, kWheelRadius, -0.58f}}};
};

// Builds the car model (a root with the parts as children) under `parent`, or as a root object.
// The furred parts wear the first fur until a fur selector applies another. Returns the root.
pw::SceneObject& BuildCarModel(pw::World& world, pw::SceneObject* parent);

}  // namespace purrwagon
