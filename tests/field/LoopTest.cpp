// The loop as built in the play scene: the car drives in, round and out on the far side, and
// the two lowest pieces swap under it only when that is safe.
#include <algorithm>

#include "FieldFixture.hpp"
#include "field/LoopGate.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "vehicle/AddDownforce.hpp"

namespace purrwagon {
namespace {

class LoopTest : public testing::FieldFixture {
 protected:
  LoopGate& Gate() { return *World().Find("LoopGate")->Get<LoopGate>(); }
  // Exactly one of the two whole-ring colliders is there at any time.
  void ExpectOneRing() {
    EXPECT_NE(Gate().entry.collider->ActiveSelf(), Gate().exit.collider->ActiveSelf())
        << "frame " << World().Time().frameCount;
  }
};

TEST_F(LoopTest, AtFullThrottleTheCarGoesRoundAndLeavesUprightOnTheFarSide) {
  StartPlay();
  World().Input().KeyDown(pw::Key::Up);
  int entered = -1, swapped = -1, left = -1;
  float highest = 0;
  for (int i = 0; i < 20 * 60 && CarPosition().z < -5; ++i) {
    KeepTime();
    Frame();
    ExpectOneRing();
    const pw::Vec3 p = CarPosition();
    highest = std::max(highest, p.y);
    ASSERT_GT(p.y, 0.2f) << "below the ground at frame " << i;
    if (entered < 0 && AddDownforce::RelativeDownforce) {
      entered = i;
      EXPECT_NEAR(p.z, -30, 2.0f) << "loop mode starts where the ring meets the lane";
    }
    if (swapped < 0 && Gate().ExitOpen()) swapped = i;
    if (entered >= 0 && left < 0 && !AddDownforce::RelativeDownforce) left = i;
    if (!AddDownforce::RelativeDownforce) {
      EXPECT_GT(Car().GetTransform().Up().y, 0.8f) << "tipped over at frame " << i;
    }
  }
  ASSERT_GE(entered, 0) << "never entered loop mode";
  EXPECT_GT(swapped, entered);
  EXPECT_GT(left, swapped);
  EXPECT_GT(highest, 20.0f) << "went over the top";
  EXPECT_GE(CarPosition().z, -5.0f) << "reached the far side";
  EXPECT_FALSE(AddDownforce::RelativeDownforce);
  Frames(60);
  EXPECT_FALSE(Gate().ExitOpen()) << "the pieces swap back once the car is clear";
}

TEST_F(LoopTest, ThePiecesSwapWhileTheCarIsHighAndBackOnlyWhenItIsClearOfBoth) {
  StartPlay();
  Settle();
  auto& body = *Car().Get<pw::RigidBody>();
  body.SetKinematic(true);  // placed by the test, touching nothing solid
  auto place = [&](pw::Vec3 p) {
    body.SetPosition(p);
    Frame();
    ExpectOneRing();
  };
  AddDownforce::RelativeDownforce = true;
  place({0, 12, -75});
  EXPECT_TRUE(Gate().ExitOpen());
  for (int i = 0; i < 40; ++i) place({0, 12, -75});
  EXPECT_TRUE(Gate().exit.collider->ActiveSelf());
  EXPECT_FALSE(Gate().entry.visual->Get<pw::MeshRenderer>()->enabled) << "sunk out of sight";

  // Out of loop mode but standing where the entry piece would rise: it waits.
  AddDownforce::RelativeDownforce = false;
  for (int i = 0; i < 60; ++i) place({0, 1, -24});
  EXPECT_TRUE(Gate().ExitOpen());
  EXPECT_FALSE(Gate().entry.collider->ActiveSelf());
  place({0, 1, -60});
  EXPECT_FALSE(Gate().ExitOpen());
  for (int i = 0; i < 40; ++i) place({0, 1, -60});
  EXPECT_TRUE(Gate().entry.collider->ActiveSelf());
  EXPECT_EQ(Gate().entry.visual->GetTransform().Position().y, 0.0f);
}

}  // namespace
}  // namespace purrwagon
