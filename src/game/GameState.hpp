// The class-wide game state that folders below its owner's read. Each struct is the state of one
// component, which derives from it (so `GUI_Countdown::GameOver` and `CountdownState::GameOver`
// are one variable) and alone declares its meaning and resets it in its start hook.
#pragma once

namespace purrwagon {

// Owned by GUI_Countdown: one game's countdown and its end.
struct CountdownState {
  static inline bool GameOver = false;
  static inline float timeLeft = 60.0f;
  static inline bool startedCounting = false;
  static inline bool ShowTimeUpGUI = false;
  static inline bool ShowGameOverGUI = false;

  // The start delay that the countdown and both spawners share while the info overlay is up.
  static constexpr float kInfoDelaySeconds = 5.0f;
};

// Owned by AddDownforce: the car is in a loop (set and cleared by the contact rules).
struct DownforceState {
  static inline bool RelativeDownforce = false;
};

}  // namespace purrwagon
