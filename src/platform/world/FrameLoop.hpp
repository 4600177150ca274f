// FrameLoop: one frame, in this order:
//   1. input: the backend's events become this frame's state; on-screen buttons get their events
//   2. start hooks of components not yet started, in creation order
//   3. physics: fixed 0.02 s steps (physics-step hooks → the physics backend, which steps and
//      dispatches contacts); then the drawn poses, blended between the last two steps
//   4. frame hooks
//   5. due sequences resume, due repeating calls fire, queued service results are delivered
//   6. late-frame hooks
//   7. the GUI pass (GUI hooks, then the platform overlays); the backend then renders
//   8. end of frame: marked objects are destroyed, a requested scene load is carried out
// While an overlay is open, the platform suspended the game or the game paused itself, the frame
// time is 0: no physics step, sequence or repeating call runs. A game pause also skips the frame
// and late-frame hooks of every component that does not run while paused.
// The loop is the only writer of the frame's Time; everyone else reads it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/SceneTree.hpp"
#include "platform/core/Time.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/world/EngineServices.hpp"

namespace pw {

class FrameLoop {
 public:
  FrameLoop(SceneTree& tree, EngineServices& services) : tree_(tree), services_(services) {}
  FrameLoop(const FrameLoop&) = delete;

  const pw::Time& Time() const { return time_; }
  // The platform suspends the game (the window lost focus or was minimised) or lets it go on;
  // the app says so before each frame.
  void SetSuspended(bool suspended) { time_.paused = suspended; }
  bool Suspended() const { return time_.paused; }

  // Runs one frame; `render` (the backend's drawing) runs at step 7, after the GUI pass and
  // before the end-of-frame destruction and scene load, so it shows what this frame produced.
  void Frame(float dt, const std::function<void()>& render = {});
  // Runs one GUI pass now (the renderer may ask for more than one per frame).
  void GuiPass();
  // The GUI pass of the last frame (what the backend draws and the trace records).
  const Gui& LastGui() const { return gui_; }
  // The GUI of the last pass, for draws made outside a pass (they vanish with the next pass).
  Gui& GuiState() { return gui_; }

 private:
  void RouteInput(bool gamePaused, float dt);
  void StepPhysics();
  void BlendDrawnPoses();

  SceneTree& tree_;
  EngineServices& services_;
  pw::Time time_;
  Gui gui_;
  std::vector<Component*> guiOrder_;  // reused by every GUI pass
};

}  // namespace pw
