// Contact and trigger hooks through the real World: begin once, stay while touching, end after
// separation; triggers that see kinematic bodies; events of destroyed or inactive objects.
#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

using T = PhysicsEvent::Type;

TEST_F(PhysicsTest, ContactBeginsOnceStaysAndEndsAfterSeparation) {
  SceneObject& ground = Ground();
  auto& onGround = ground.Add<Recorder>();
  SceneObject& ball = Ball({0, 2, 0});
  auto& onBall = ball.Add<Recorder>();
  Steps(100);
  EXPECT_EQ(onBall.begins, 1);
  EXPECT_EQ(onGround.begins, 1);
  EXPECT_GT(onBall.stays, 50);
  EXPECT_EQ(onBall.stays, onGround.stays);
  EXPECT_EQ(onBall.lastOther, &ground);
  EXPECT_EQ(onBall.lastCollider, ground.Get<BoxCollider>());
  EXPECT_EQ(onBall.lastBody, nullptr);
  EXPECT_EQ(onGround.lastBody, ball.Get<RigidBody>());
  EXPECT_NEAR(onBall.lastNormal.y, 1, 1e-3f);  // from the ground towards the ball
  EXPECT_NEAR(onGround.lastNormal.y, -1, 1e-3f);
  EXPECT_EQ(onBall.enters + onBall.exits, 0);

  ball.Get<RigidBody>()->SetPosition({0, 3, 0});
  Steps(1);
  EXPECT_EQ(CountEvents(T::ContactEnd), 1);
  const int stays = onBall.stays;
  Steps(10);
  EXPECT_EQ(onBall.stays, stays);
  EXPECT_EQ(onBall.begins, 1);
  Steps(100);
  EXPECT_EQ(onBall.begins, 2);
  EXPECT_EQ(onGround.begins, 2);
}

// Red balls are kinematic and moved by their Transform: a static trigger must still see them,
// once in and once out, and never push them.
TEST_F(PhysicsTest, StaticTriggerSeesAKinematicBodyMovedByPosition) {
  Ground();
  SceneObject& zone = world_.CreateObject("Zone");
  zone.GetTransform().SetPosition({0, 0.5f, 0});
  auto& zoneCollider =
      zone.Add<BoxCollider>(BoxCollider::Def{.size = {2, 2, 2}, .isTrigger = true});
  auto& onZone = zone.Add<Recorder>();
  SceneObject& ball = Ball({-5, 1, 0}, {.kinematic = true});
  auto& onBall = ball.Add<Recorder>();

  int enteredAt = -1, exitedAt = -1;
  for (int i = 1; i <= 100; ++i) {
    ball.GetTransform().SetPosition({-5 + 0.1f * i, 1, 0});
    Steps(1);
    if (onZone.enters == 1 && enteredAt < 0) enteredAt = i;
    if (onZone.exits == 1 && exitedAt < 0) exitedAt = i;
  }
  EXPECT_EQ(onZone.enters, 1);
  EXPECT_EQ(onZone.exits, 1);
  EXPECT_EQ(onBall.enters, 1);
  EXPECT_EQ(onBall.exits, 1);
  EXPECT_EQ(onBall.lastTrigger, &zoneCollider);
  EXPECT_EQ(onZone.lastTrigger, ball.Get<SphereCollider>());
  // Ball and box overlap for x in (-1.5, 1.5): steps 35 to 65.
  EXPECT_NEAR(enteredAt, 36, 1);
  EXPECT_NEAR(exitedAt, 66, 1);
  // The trigger overlaps the ground but reports nothing about it; nothing touched for real.
  EXPECT_EQ(onZone.begins + onBall.begins, 0);
}

// Layers told to ignore each other neither touch nor report: a ball falls through a floor on
// such a layer, and a trigger moved through it reports nothing; the default pairs still do.
TEST_F(PhysicsTest, IgnoredLayersNeitherTouchNorReport) {
  constexpr int kFloorLayer = 3, kBallLayer = 4, kSensorLayer = 5;
  physics_.IgnoreLayerCollision(kBallLayer, kFloorLayer);
  physics_.IgnoreLayerCollision(kSensorLayer, kBallLayer);
  EXPECT_FALSE(physics_.LayersCollide(kFloorLayer, kBallLayer));
  EXPECT_TRUE(physics_.LayersCollide(kFloorLayer, kSensorLayer));
  EXPECT_TRUE(physics_.LayersCollide(kBallLayer, 40));  // outside 0 … 31: always

  SceneObject& floor = Ground();
  floor.SetLayer(kFloorLayer);
  auto& onFloor = floor.Add<Recorder>();
  SceneObject& ghost = Ball({0, 2, 0});
  ghost.SetLayer(kBallLayer);
  SceneObject& solid = Ball({3, 2, 0});
  SceneObject& sensor = world_.CreateObject("Sensor");
  sensor.SetLayer(kSensorLayer);
  sensor.GetTransform().SetPosition({0, 2, 0});
  sensor.Add<SphereCollider>(SphereCollider::Def{.radius = 1, .isTrigger = true});
  auto& onSensor = sensor.Add<Recorder>();

  for (int i = 0; i < 100; ++i) {
    sensor.GetTransform().SetPosition(ghost.GetTransform().Position());
    Steps(1);
  }
  EXPECT_LT(ghost.GetTransform().Position().y, -5);  // through the floor
  EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_EQ(onFloor.begins, 1);  // the solid ball only
  EXPECT_EQ(onFloor.lastOther, &solid);
  EXPECT_EQ(onSensor.enters, 0);

  physics_.IgnoreLayerCollision(kBallLayer, kFloorLayer, false);
  EXPECT_TRUE(physics_.LayersCollide(kFloorLayer, kBallLayer));
}

TEST_F(PhysicsTest, TriggerLetsADynamicBodyThroughUntouched) {
  SceneObject& zone = world_.CreateObject("Zone");
  zone.Add<SphereCollider>(SphereCollider::Def{.radius = 2, .isTrigger = true});
  auto& onZone = zone.Add<Recorder>();
  SceneObject& ball = Ball({0, 10, 0});
  Steps(150);
  EXPECT_EQ(onZone.enters, 1);
  EXPECT_EQ(onZone.exits, 1);
  EXPECT_NEAR(ball.GetTransform().Position().y, 10 - 9.81f * 0.02f * 0.02f * 150 * 151 / 2, 1e-2f);
}

// Destroys another object when its own object starts touching something.
struct DestroyOnTouch final : Component {
  SceneObject* victim = nullptr;
  int calls = 0;
  void OnContactBegin(const Contact&) override {
    ++calls;
    if (victim) World().Destroy(*victim);
  }
};

// Counts begins into the test's own variable (the component dies with its object).
struct CountBegins final : Component {
  int* out = nullptr;
  void OnContactBegin(const Contact&) override { ++*out; }
};

// Two balls land in the same step; the first pair's hook destroys the second ball, whose own
// pair comes later in the same dispatch: it must be dropped, not crash.
TEST_F(PhysicsTest, EventsOfAnObjectDestroyedByAnEarlierHookAreDropped) {
  SceneObject& ground = Ground();
  auto& onGround = ground.Add<Recorder>();
  SceneObject& first = Ball({-2, 1, 0});
  auto& killer = first.Add<DestroyOnTouch>();
  SceneObject& second = Ball({2, 1, 0});
  int secondBegins = 0;
  second.Add<CountBegins>().out = &secondBegins;
  killer.victim = &second;
  const uint64_t secondId = second.Id();

  int64_t step = 0;
  while (killer.calls == 0 && step++ < 200) Steps(1);
  ASSERT_EQ(killer.calls, 1);
  EXPECT_EQ(secondBegins, 0);
  EXPECT_EQ(onGround.begins, 1);  // the first ball only
  bool droppedSecond = false;
  for (const PhysicsEvent& e : physics_.LastEvents())
    if (e.b == secondId && e.type == T::ContactBegin) droppedSecond = !e.delivered;
  EXPECT_TRUE(droppedSecond);

  Steps(20);  // the ball is gone after the frame; its pair leaves without an event
  EXPECT_EQ(world_.Find("Ball"), &first);
  for (const PhysicsEvent& e : physics_.LastEvents()) EXPECT_NE(e.b, secondId);
  EXPECT_EQ(onGround.begins, 1);
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesTheWorldAndBeginsAgainWhenBack) {
  SceneObject& ground = Ground();
  auto& onGround = ground.Add<Recorder>();
  SceneObject& ball = Ball({0, 1, 0});
  Steps(60);
  ASSERT_EQ(onGround.begins, 1);
  const int stays = onGround.stays;

  ball.SetActive(false);
  ball.GetTransform().SetPosition({0, 5, 0});
  Steps(10);
  EXPECT_EQ(onGround.stays, stays);
  EXPECT_EQ(ball.GetTransform().Position().y, 5.0f);  // not simulated while inactive
  RaycastHit hit;
  ASSERT_TRUE(physics_.Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.object, &ground);

  ball.SetActive(true);
  Steps(100);
  EXPECT_EQ(onGround.begins, 2);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.01f);
}

// A dumbbell: one body, two spheres on child objects. Both rest on the ground, contacts name
// the body's object and the child collider that touched, rays find the other child.
TEST_F(PhysicsTest, CollidersOnChildrenFormOneBody) {
  Ground();
  SceneObject& bell = world_.CreateObject("Dumbbell");
  bell.GetTransform().SetPosition({0, 2, 0});
  bell.Add<RigidBody>(RigidBody::Def{.mass = 4});
  auto& onBell = bell.Add<Recorder>();
  std::vector<SphereCollider*> ends;
  for (float x : {-1.0f, 1.0f}) {
    SceneObject& end = world_.CreateObject("End", &bell);
    end.GetTransform().SetLocalPosition({x, 0, 0});
    ends.push_back(&end.Add<SphereCollider>(SphereCollider::Def{.radius = 0.3f}));
  }
  Steps(150);
  EXPECT_NEAR(bell.GetTransform().Position().y, 0.3f, 0.01f);
  EXPECT_NEAR(bell.GetTransform().Position().x, 0, 0.01f);
  EXPECT_NEAR(bell.GetTransform().Up().y, 1, 1e-3f);
  EXPECT_EQ(onBell.begins, 1);
  EXPECT_EQ(ends[0]->AttachedBody(), bell.Get<RigidBody>());

  RaycastHit hit;
  ASSERT_TRUE(physics_.Raycast({1, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, &bell);
  EXPECT_EQ(hit.collider, ends[1]);
  EXPECT_EQ(hit.body, bell.Get<RigidBody>());
  EXPECT_NEAR(hit.point.y, 0.6f, 1e-3f);
}

// A trigger on a child of a body rides with it and reports what it meets, but never its own
// body; the body itself still touches the ground for real.
TEST_F(PhysicsTest, TriggerRidingOnABodyIgnoresThatBody) {
  SceneObject& ground = Ground();
  SceneObject& cart = world_.CreateObject("Cart");
  cart.GetTransform().SetPosition({0, 3, 0});
  cart.Add<RigidBody>(RigidBody::Def{.mass = 50});
  cart.Add<BoxCollider>(BoxCollider::Def{.size = {1, 1, 1}});
  auto& onCart = cart.Add<Recorder>();
  SceneObject& sensor = world_.CreateObject("Sensor", &cart);
  sensor.GetTransform().SetLocalPosition({0, 0, 3});
  auto& sensorCollider =
      sensor.Add<SphereCollider>(SphereCollider::Def{.radius = 1.5f, .isTrigger = true});
  auto& onSensor = sensor.Add<Recorder>();
  SceneObject& ball = Ball({0, 0.5f, 3}, {.useGravity = false});
  ball.Add<Recorder>();
  Steps(100);
  EXPECT_EQ(onCart.begins, 1);
  EXPECT_EQ(onCart.lastOther, &ground);
  EXPECT_EQ(onCart.enters, 0);    // the sensor is not the cart's business
  EXPECT_EQ(onSensor.enters, 2);  // the ball, and the ground it dips into
  EXPECT_EQ(ball.Get<Recorder>()->lastTrigger, &sensorCollider);
  EXPECT_EQ(sensorCollider.AttachedBody(), cart.Get<RigidBody>());
  // It follows the cart: moving the cart away ends the ball's overlap (not the ground's).
  cart.Get<RigidBody>()->SetPosition({20, 0.5f, 0});
  Steps(2);
  EXPECT_EQ(onSensor.exits, 1);
  EXPECT_EQ(ball.Get<Recorder>()->exits, 1);
}

// Game code adds components in any order: colliders placed as static geometry join a body
// added later, and a body's object can be destroyed while it drives, wheels and all.
TEST_F(PhysicsTest, BodyAddedAfterItsColliderAndDestroyedWhileMoving) {
  Ground();
  SceneObject& crate = world_.CreateObject("Crate");
  crate.GetTransform().SetPosition({0, 5, 0});
  crate.Add<BoxCollider>();
  Steps(5);
  EXPECT_EQ(crate.GetTransform().Position().y, 5.0f);  // static so far
  crate.Add<RigidBody>();
  Steps(100);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.01f);

  SceneObject& car = Car({5, 1.2f, 0});
  for (PhysicsWheel* w : Wheels(car)) w->SetMotorTorque(300);
  Steps(30);
  world_.Destroy(car);
  Steps(30);
  EXPECT_EQ(world_.Find("Car"), nullptr);
  RaycastHit hit;
  ASSERT_TRUE(physics_.Raycast({5, 5, 2}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.object, world_.Find("Ground"));
}

}  // namespace
}  // namespace pw::test
