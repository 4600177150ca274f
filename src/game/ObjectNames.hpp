// The names of the scene objects that components look up by name: the scenes create them under
// these names.
#pragma once

namespace purrwagon::objectname {

inline constexpr const char* kCar = "purrwagon_root";            // the car's root object
inline constexpr const char* kCatchSound = "CollisionGoodball";  // carries the catch sound
inline constexpr const char* kFurSelector = "FurSelector";       // carries FurSelectorScript

// [SECTION] the car's furred parts
inline constexpr const char* kBody = "body";
inline constexpr const char* kFace = "Symmetry";
inline constexpr const char* kTail = "Joint";  // the tail's first joint

}  // namespace purrwagon::objectname
