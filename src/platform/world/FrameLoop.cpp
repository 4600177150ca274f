#include "platform/world/FrameLoop.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/ButtonCanvas.hpp"

namespace pw {

// An open overlay takes this frame's input from the game; otherwise the on-screen buttons get it.
void FrameLoop::RouteInput(bool gamePaused, float dt) {
  Input& input = services_.Input();
  input.BeginFrame(dt, services_.ScreenWidth(), services_.ScreenHeight());
  const bool overlayHadInput = services_.OverlayOpen();
  for (auto* o : services_.Overlays())
    if (o->Open()) o->Update(tree_.Owner(), dt);
  if (overlayHadInput || services_.OverlayOpen()) {
    input.HideFromGame();
    return;
  }
  if (!ButtonCanvas::AnyTouchChange(input)) return;
  ButtonCanvas::Route(input, tree_.FindAll<ButtonCanvas>(), gamePaused, services_.ScreenWidth(),
                      services_.ScreenHeight());
}

void FrameLoop::StepPhysics() {
  if (time_.deltaTime <= 0) return;
  time_.physicsAccumulator += time_.deltaTime;
  const int maxSteps = static_cast<int>(Time::kMaxPhysicsPerFrame / Time::kFixedDeltaTime);
  PhysicsBackend* physics = services_.Physics();
  int steps = 0;
  while (time_.physicsAccumulator + 1e-7 >= time_.fixedDeltaTime) {
    time_.physicsAccumulator -= time_.fixedDeltaTime;
    if (steps++ >= maxSteps) continue;  // too far behind: drop the rest of the debt
    tree_.ForEachStarted([](Component& c) { c.OnPhysicsStep(); });
    if (physics) physics->Step(time_.fixedDeltaTime);
    ++time_.physicsSteps;
  }
}

void FrameLoop::BlendDrawnPoses() {
  PhysicsBackend* physics = services_.Physics();
  if (!physics) return;
  // Drawn one step behind the simulation, so that every frame shows a pose between two steps.
  const double fraction = time_.physicsAccumulator / time_.fixedDeltaTime;
  physics->BlendDrawnPoses(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
}

void FrameLoop::GuiPass() {
  const bool overlay = services_.OverlayOpen();
  const Input& input = services_.Input();
  gui_.BeginPass(services_.ScreenWidth(), services_.ScreenHeight(), input.PointerPosition(),
                 !overlay && input.PointerDown(), !overlay && input.PointerUp(),
                 input.PointerDownPosition());
  guiOrder_.clear();
  bool ordered = false;
  tree_.ForEachStarted([this, &ordered](Component& c) {
    guiOrder_.push_back(&c);
    ordered |= c.GuiOrder() != 0;
  });
  if (ordered)
    std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                     [](Component* a, Component* b) { return a->GuiOrder() < b->GuiOrder(); });
  // A GUI hook may destroy objects; they stay allocated until the end of the frame.
  for (Component* c : guiOrder_)
    if (c->IsLive()) c->OnGui(gui_);
  for (auto* o : services_.Overlays())
    if (o->Open()) o->Draw(gui_);
}

void FrameLoop::Frame(float dt, const std::function<void()>& render) {
  // A pause asked for during a frame starts with the next one, so a frame is paused throughout.
  const bool gamePaused = services_.GamePaused();
  const bool paused = services_.OverlayOpen() || time_.paused || gamePaused;
  time_.deltaTime = paused ? 0.0f : dt;
  RouteInput(gamePaused, dt);
  if (AudioBackend* audio = services_.Audio())
    audio->SetPaused(services_.OverlayOpen() || time_.paused || gamePaused);

  tree_.StartPending();
  StepPhysics();
  BlendDrawnPoses();
  auto runs = [gamePaused](Component& c) { return !gamePaused || c.RunsWhilePaused(); };
  tree_.ForEachStarted([&](Component& c) {
    if (runs(c)) c.OnFrame();
  });
  if (!paused) tree_.RunDue();
  services_.RunPosted();
  tree_.ForEachStarted([&](Component& c) {
    if (runs(c)) c.OnLateFrame();
  });
  GuiPass();
  if (render) render();
  tree_.EndFrame();

  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

}  // namespace pw
