// AddDownforce: three more gravities on open ground, a pull towards the car's own floor in a
// loop, and the loop's plane x = 0.
#include <string>

#include "CarFixture.hpp"
#include "vehicle/AddDownforce.hpp"

namespace purrwagon {
namespace {

constexpr float kG = 9.81f;
constexpr float kStep = 0.02f;

// Notes the car's x at every physics step, after AddDownforce (it was created later).
struct XProbe final : pw::Component {
  pw::Transform* car = nullptr;
  std::vector<float> xs;
  void OnPhysicsStep() override { xs.push_back(car->Position().x); }
};

class DownforceTest : public testing::CarFixture {
 protected:
  // A bare body high in the air with AddDownforce on it.
  pw::RigidBody& Floating(float mass, pw::Quat rotation = {}) {
    pw::SceneObject& o = World().CreateObject("Floating");
    o.GetTransform().SetPosition({5, 500, 0});
    o.GetTransform().SetRotation(rotation);
    auto& rb = o.Add<pw::RigidBody>(pw::RigidBody::Def{.mass = mass});
    o.Add<AddDownforce>();
    return rb;
  }
};

class WorldDownTest : public DownforceTest, public ::testing::WithParamInterface<float> {};

TEST_P(WorldDownTest, OutsideLoopsTheCarFallsWithFourGravitiesWhateverItsMass) {
  LoadCar();
  pw::RigidBody& rb = Floating(GetParam(), pw::Quat::AngleAxis(70, {0, 0, 1}));
  Frame();  // start hooks
  EXPECT_EQ(rb.CenterOfMass(), (pw::Vec3{0, -1, 0}));
  EXPECT_FALSE(AddDownforce::RelativeDownforce);
  const pw::Vec3 v0 = rb.Velocity();
  Steps(10);
  const pw::Vec3 dv = rb.Velocity() - v0;
  EXPECT_NEAR(dv.y, -4 * kG * 10 * kStep, 1e-3f);
  EXPECT_NEAR(dv.x, 0, 1e-4f);
  EXPECT_NEAR(dv.z, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Masses, WorldDownTest, ::testing::Values(1.0f, 10000.0f),
                         [](const auto& info) {
                           return "Kg" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(DownforceTest, InALoopThePullFollowsTheCarsFloorAndXStaysZero) {
  LoadCar();
  // Rolled onto its side: its floor faces +x.
  pw::RigidBody& rb = Floating(250, pw::Quat::AngleAxis(90, {0, 0, 1}));
  auto& probe = World().CreateObject("Probe").Add<XProbe>();
  probe.car = &rb.GetTransform();
  Frame();
  AddDownforce::RelativeDownforce = true;
  rb.SetUseGravity(false);  // as the contact rules do on entering a loop
  rb.SetVelocity({0, 0, 3});
  probe.xs.clear();
  Steps(10);
  const pw::Vec3 down = rb.GetTransform().Up() * -1.0f;
  EXPECT_NEAR(down.x, 1, 1e-3f);
  // 20 m/s² along +x for 10 steps; the position is held at x = 0 before each step, so the body
  // drifts only by the last step's motion.
  EXPECT_NEAR(rb.Velocity().x, 20 * 10 * kStep, 1e-3f);
  EXPECT_NEAR(rb.Velocity().y, 0, 1e-4f);
  EXPECT_NEAR(rb.Velocity().z, 3, 1e-4f);
  ASSERT_EQ(probe.xs.size(), 10u);
  for (float x : probe.xs) EXPECT_EQ(x, 0.0f);
  EXPECT_LT(rb.GetTransform().Position().x, rb.Velocity().x * kStep + 1e-4f);
  EXPECT_NEAR(rb.GetTransform().Position().z, 3 * 10 * kStep, 1e-3f);
}

TEST_F(DownforceTest, EachPlaySceneStartsOutOfLoopMode) {
  AddDownforce::RelativeDownforce = true;
  LoadCar();
  Frame();
  EXPECT_FALSE(AddDownforce::RelativeDownforce);
}

}  // namespace
}  // namespace purrwagon
