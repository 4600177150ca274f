/*
 * Gives a ball its limited life and restless motion: one sequence times its stages and launches a
 * second that toggles the renderer without end, so it is the ball's destruction that stops the
 * blinking.
 */
#include "field/GoodballScript.hpp"

#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

pw::Sequence GoodballScript::StartRoutine() {
  // Fetched before the blink starts, which uses the pointer unchecked.
  myRenderer = Object().Get<pw::MeshRenderer>();
  co_await pw::Wait(kSteadySeconds);
  StartSequence(GoodballColorBlink());
  co_await pw::Wait(kBlinkSeconds);
  World().Destroy(Object());
}

// Once per rendered frame, not per physics step: the force acts over the next step.
void GoodballScript::OnFrame() {
  pw::RigidBody* rb = Object().Get<pw::RigidBody>();
  pw::Random& random = World().Random();
  // The half-open range yields whole numbers from -300 to 299.
  const int x = random.Range(kPushMin, kPushEnd);
  const int y = random.Range(kPushMin, kPushEnd);
  const int z = random.Range(kPushMin, kPushEnd);
  rb->AddForce({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)},
               pw::ForceMode::Force);
}

pw::Sequence GoodballScript::GoodballColorBlink() {
  for (;;) {
    myRenderer->enabled = false;
    co_await pw::Wait(kBlinkPhase);
    myRenderer->enabled = true;
    co_await pw::Wait(kBlinkPhase);
  }
}

}  // namespace purrwagon
