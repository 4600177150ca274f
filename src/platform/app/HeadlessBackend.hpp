// The headless backend: fixed frame time, input from a script, nothing drawn.
#pragma once

#include <memory>

#include "platform/app/Backend.hpp"
#include "platform/app/InputScript.hpp"

namespace pw {

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(int fps, std::vector<ScriptEvent> script)
      : dt_(1.0f / static_cast<float>(fps)), script_(std::move(script)) {}
  bool PollEvents(World& world) override;
  void Present(World&) override {}
  float NextDeltaTime() override { return dt_; }

 private:
  float dt_;
  ScriptPlayer script_;
};

}  // namespace pw
