// The headless backend: fixed frame time, input from a script on the frame clock, nothing drawn.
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

 private:
  float dt_;
  ScriptPlayer script_;
  const FrameClock& clock_;
};

}  // namespace pw
