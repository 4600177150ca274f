// What the screens tell the player to do, in the words of the device they play with (the last
// kind of input used, or touch when the game starts in touch mode).
#pragma once

#include "platform/input/Input.hpp"

namespace purrwagon {

struct InputPrompts {
  // The title screen's call to action with a usable fur.
  static const char* Play(pw::InputDevice device);
  // The game-over screen's call to play again.
  static const char* PlayAgain(pw::InputDevice device);
  // The controls of a game, one line for the information overlay.
  static const char* Controls(pw::InputDevice device);
  // How to work the pause screen.
  static const char* PauseHint(pw::InputDevice device);
};

}  // namespace purrwagon
