// The headless backend: fixed frame time, input from a script, nothing drawn. The script runs on
// the frame clock (frames × the fixed frame time), which goes on while the game is paused.
#pragma once

#include <memory>

#include "platform/app/Backend.hpp"
#include "platform/app/FrameClock.hpp"
#include "platform/app/InputScript.hpp"

namespace pw {

class HeadlessBackend final : public Backend {
 public:
  // `clock` is the run's frame clock; it must outlive the backend.
  HeadlessBackend(int fps, std::vector<ScriptEvent> script, const FrameClock& clock)
      : dt_(1.0f / static_cast<float>(fps)), script_(std::move(script)), clock_(clock) {}
  bool PollEvents(World& world) override;
  void Present(World&) override {}
  float NextDeltaTime() override { return dt_; }
  void SetFullscreen(bool on) override { fullscreen_ = on; }
  bool Fullscreen() const override { return fullscreen_; }

 private:
  float dt_;
  bool fullscreen_ = false;
  ScriptPlayer script_;
  const FrameClock& clock_;
};

}  // namespace pw
