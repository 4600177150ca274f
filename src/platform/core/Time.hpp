// Game time as the frame loop counts it. Only the loop writes it; everyone else reads it
// (World::Time() is const).
#pragma once

#include <cstdint>

namespace pw {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;       // one physics step
  static constexpr float kMaxPhysicsPerFrame = 0.333f;  // at most this much physics per frame

  double time = 0;      // game time at the start of this frame, seconds
  float deltaTime = 0;  // this frame's time step
  float fixedDeltaTime = kFixedDeltaTime;
  int64_t frameCount = 0;    // frames begun since launch (0 in the first)
  int64_t physicsSteps = 0;  // fixed steps taken since launch
  double physicsAccumulator = 0;
  // The platform suspended the game (the window lost focus or was minimised). Overlays and the
  // game's own pause stop time too, but through World::OverlayOpen() and World::GamePaused(),
  // not this flag.
  bool paused = false;
};

}  // namespace pw
