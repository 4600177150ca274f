// The class-wide game state that folders below its owner read. Each struct is the state of one
// component, which derives from it (so `GUI_Countdown::GameOver` and `CountdownState::GameOver`
// are one variable) and resets it in its start hook; the others read it, or change it only as
// the rules say (a catch adds time).
#pragma once

namespace purrwagon {

// Owned by GUI_Countdown: one game's countdown and its end.
struct CountdownState {
  static constexpr float kGameSeconds = 60.0f;  // on the clock at the start of a game

  static inline bool GameOver = false;
  static inline float timeLeft = kGameSeconds;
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
