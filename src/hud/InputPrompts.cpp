/*
 * Keeps each prompt as a set of three texts, one per device; the public methods differ only in the
 * set they ask. The texts are string literals, so the returned pointers stay valid for the whole
 * run and nobody frees them.
 */
#include "hud/InputPrompts.hpp"

namespace purrwagon {

namespace {
// One text per device: keyboard, touch, gamepad.
struct Texts {
  // The sets below are filled by position, so this order must match theirs.
  const char* keyboard;
  const char* touch;
  const char* gamepad;
  const char* For(pw::InputDevice device) const {
    switch (device) {
      case pw::InputDevice::Touch:
        return touch;
      case pw::InputDevice::Gamepad:
        return gamepad;
      // Leaves the switch for the return below, which also serves a value outside the three.
      // Having no default lets a compiler warn when the enumeration grows.
      case pw::InputDevice::Keyboard:
        break;
    }
    return keyboard;
  }
};

constexpr Texts kPlay{"PRESS SPACE TO PLAY", "TAP TO PLAY", "PRESS A TO PLAY"};
constexpr Texts kPlayAgain{"PRESS SPACE TO PLAY AGAIN", "TAP TO PLAY AGAIN",
                           "PRESS A TO PLAY AGAIN"};
// The keys are written out as plain text, so a changed key binding has to be changed here too.
constexpr Texts kControls{
    "ARROWS OR WASD: DRIVE \u2022 SPACE: CAMERA \u2022 R: RESET \u2022 M: MUSIC \u2022 ESC: PAUSE",
    "BUTTONS: DRIVE AND CAMERA \u2022 II AT THE TOP RIGHT: PAUSE",
    "STICK OR D-PAD: DRIVE \u2022 A: CAMERA \u2022 X: RESET \u2022 START: PAUSE"};
constexpr Texts kPauseHint{
    "UP, DOWN: CHOOSE \u2022 LEFT, RIGHT: CHANGE \u2022 RETURN: OK \u2022 ESC: RESUME",
    "TAP TO CHOOSE \u2022 TAP < OR > TO CHANGE A VOLUME",
    "D-PAD: CHOOSE AND CHANGE \u2022 A: OK \u2022 B: RESUME"};
}  // namespace

const char* InputPrompts::Play(pw::InputDevice device) {
  return kPlay.For(device);
}
const char* InputPrompts::PlayAgain(pw::InputDevice device) {
  return kPlayAgain.For(device);
}
const char* InputPrompts::Controls(pw::InputDevice device) {
  return kControls.For(device);
}
const char* InputPrompts::PauseHint(pw::InputDevice device) {
  return kPauseHint.For(device);
}

}  // namespace purrwagon
