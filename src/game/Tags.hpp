// The tags of the game's scene objects: the scenes set them, the components tell objects apart
// by them.
#pragma once

namespace purrwagon::tag {

inline constexpr const char* kPlayer = "Player";  // the car's root object
inline constexpr const char* kGoodball = "Goodball";
inline constexpr const char* kBadball = "Badball";
inline constexpr const char* kLoop = "Loop";  // loop track pieces
inline constexpr const char* kTerrain = "Terrain";
inline constexpr const char* kObstacle = "Obstacle";  // solids the autopilot steers round

}  // namespace purrwagon::tag
