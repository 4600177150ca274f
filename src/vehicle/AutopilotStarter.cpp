/*
 * A sequence that waits out the title delay, presses Return, yields once and releases it.
 */
#include "vehicle/AutopilotStarter.hpp"

#include "platform/world/World.hpp"

namespace purrwagon {

pw::Sequence AutopilotStarter::PressStart() {
  co_await pw::Wait(kTitleSeconds);
  World().Input().KeyDown(pw::Key::Return);
  co_await pw::Wait(0.0f);
  World().Input().KeyUp(pw::Key::Return);
}

}  // namespace purrwagon
