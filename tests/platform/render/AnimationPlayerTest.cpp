// The animation player: clips of joint rotations over time, looping or handing over to another
// clip, on the chain of joints below its object.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/AnimationPlayer.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

constexpr float kDt = 0.1f;

class AnimationPlayerTest : public ::testing::Test {
 protected:
  AnimationPlayerTest() : db_(Database::InMemory(log_)), world_(World::Config{}, db_, log_) {
    log_.SetEcho(false);
    SceneObject& model = world_.CreateObject("Model");
    // A chain: Joint → Joint1 → Joint2, the first with a rest pose of its own.
    SceneObject* parent = &world_.CreateObject("Body", &model);
    for (const char* name : {"Joint", "Joint1", "Joint2"}) {
      parent = &world_.CreateObject(name, parent);
      joints_.push_back(&parent->GetTransform());
    }
    joints_[0]->SetLocalRotation(rest_);
    player_ = &model.Add<AnimationPlayer>();
    // Joint i turns by (i + 1) × 10 degrees per second about y.
    auto spin = [](float rate) {
      return [rate](int joint, float t) {
        return Quat::AngleAxis(rate * static_cast<float>(joint + 1) * t, Vec3::Up());
      };
    };
    player_->AddClip({"sway", 2.0f, true, "", spin(10)});
    player_->AddClip({"wag", 0.5f, false, "sway", spin(-40)});
    player_->AddClip({"once", 0.5f, false, "", spin(20)});
  }
  // Degrees joint i is turned from its rest pose about y.
  float Turn(int i) const {
    Quat rest = i == 0 ? rest_ : Quat{};
    Quat q = rest.Inverse() * joints_[static_cast<size_t>(i)]->LocalRotation();
    float deg = 2.0f * std::atan2(q.y, q.w) * kRadToDeg;
    return deg > 180 ? deg - 360 : deg;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Frame(kDt);
  }

  Log log_;
  Database db_;
  World world_;
  AnimationPlayer* player_;
  std::vector<Transform*> joints_;
  const Quat rest_ = Quat::AngleAxis(30, Vec3::Right());
};

TEST_F(AnimationPlayerTest, ALoopingClipPosesEveryJointOfTheChainAndWraps) {
  player_->playOnStart = "sway";
  Frames(1);  // start: the clip begins at 0, then the frame advances it
  EXPECT_EQ(player_->JointCount(), 3);
  EXPECT_EQ(player_->Current(), "sway");
  Frames(4);
  EXPECT_NEAR(player_->ClipTime(), 0.5f, 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Turn(i), 10.0f * (i + 1) * 0.5f, 1e-3f) << i;
  Frames(20);  // 2.5 s: wrapped once
  EXPECT_EQ(player_->Current(), "sway");
  EXPECT_NEAR(player_->ClipTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(Turn(2), 15.0f, 1e-2f);
}

TEST_F(AnimationPlayerTest, AClipThatEndsHandsOverToItsNextClip) {
  player_->playOnStart = "sway";
  Frames(1);
  player_->Play("wag");  // replaces "sway" and starts from the beginning
  EXPECT_EQ(player_->Current(), "wag");
  EXPECT_EQ(player_->ClipTime(), 0.0f);
  EXPECT_NEAR(Turn(1), 0.0f, 1e-4f);
  Frames(3);
  EXPECT_NEAR(Turn(0), -40.0f * 0.3f, 1e-3f);
  Frames(3);  // 0.6 s: 0.1 s into "sway"
  EXPECT_EQ(player_->Current(), "sway");
  EXPECT_NEAR(player_->ClipTime(), 0.1f, 1e-4f);
  EXPECT_NEAR(Turn(0), 1.0f, 1e-3f);
}

TEST_F(AnimationPlayerTest, AClipWithNothingNextHoldsItsLastPose) {
  Frames(1);
  EXPECT_EQ(player_->Current(), "");
  player_->Play("once");
  Frames(10);
  EXPECT_EQ(player_->Current(), "once");
  EXPECT_NEAR(Turn(0), 20.0f * 0.5f, 1e-3f);
}

TEST_F(AnimationPlayerTest, AnUnknownClipStopsPlaybackWithAWarning) {
  player_->playOnStart = "sway";
  Frames(3);
  const float held = Turn(2);
  player_->Play("nope");
  Frames(3);
  EXPECT_EQ(player_->Current(), "");
  EXPECT_EQ(Turn(2), held);
  bool warned = false;
  for (const auto& l : log_.Lines())
    warned |= l.text.find("no clip named nope") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace pw
