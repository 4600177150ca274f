// A whole game world for tests: the real scenes, templates and style sets on an in-memory
// database, framed at a fixed 60 fps on a 1920 × 1080 screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StrictMessages.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"

namespace purrwagon::testing {

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  GameFixture() : GameFixture(pw::World::Config{}) {}
  explicit GameFixture(pw::World::Config config) : db_(Quiet(log_)), world_(config, db_, log_) {
    pw::testing::FailOnUnhandledMessages(world_);
    RegisterGame(world_);
  }
  static pw::Database Quiet(pw::Log& log) {
    log.SetEcho(false);
    return pw::Database::InMemory(log);
  }

  pw::World& World() { return world_; }
  void Load(int scene) { world_.LoadSceneNow(scene); }
  // Runs one frame; the events it produced stay readable until the next call.
  void Frame() {
    world_.Events().Clear();
    world_.Frame(kDt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Runs frames until pred holds (at most `limit`); returns the frames run.
  int FramesUntil(const std::function<bool()>& pred, int limit = 10000) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (pred()) return i;
    }
    ADD_FAILURE() << "condition never held";
    return limit;
  }
  // The labels of the last GUI pass with this text.
  std::vector<pw::DrawCmd> Labels(const std::string& text) const {
    std::vector<pw::DrawCmd> out;
    for (const auto& c : world_.LastGui().DrawList())
      if (c.op == pw::DrawCmd::Op::Label && c.text == text) out.push_back(c);
    return out;
  }
  bool SoundEvent(const std::string& source, const std::string& action) const {
    for (const auto& e : world_.Events().Events())
      if (e["type"].AsString() == "sound" && e["source"].AsString() == source &&
          e["action"].AsString() == action)
        return true;
    return false;
  }

  pw::Log log_;
  pw::Database db_;
  pw::World world_;
};

}  // namespace purrwagon::testing
