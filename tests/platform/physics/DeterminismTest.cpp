// The same inputs give the same run: a car driven by a script over bumpy terrain, balls falling
// on it and bouncing off, kinematic balls circling, contact hooks that push back. The whole
// trajectory is hashed, step by step, in two fresh worlds.
#include <cmath>
#include <cstring>

#include "PhysicsFixture.hpp"

namespace pw::test {
namespace {

// Each byte is xored in and then multiplied, FNV-1a style, and h carries on from call to call, so
// the order of the Add calls counts as much as the values.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Raw bytes are hashed, not rounded numbers, so a difference in the last bit of one float
  // changes the result.
  void Add(Vec3 v) { Add(&v, sizeof v); }
  void Add(Quat q) { Add(&q, sizeof q); }
};

// Steers and throttles the car from the step count.
struct Driver final : Component {
  int step = 0;
  void OnPhysicsStep() override {
    ++step;
    for (SceneObject* ch : Object().Children())
      if (auto* w = ch->Get<PhysicsWheel>()) {
        // The cycle is 200 steps: remainders 0 to 149 drive forwards, 150 to 199 backwards, and
        // the brake joins in for the last ten. At step 395 the remainder is 195, giving -200
        // torque and 1500 brake.
        w->SetMotorTorque(step % 200 < 150 ? 350.0f : -200.0f);
        w->SetBrakeTorque(step % 200 >= 190 ? 1500.0f : 0.0f);
        // The name must match the one RunScene gives the front wheels. The sine repeats about
        // every 209 steps, so steering drifts against the 200-step throttle cycle.
        if (ch->Name() == "FrontWheel") w->SetSteerAngle(20.0f * std::sin(step * 0.03f));
      }
  }
};

// Circles a kinematic ball around a point by setting its Transform.
struct Circler final : Component {
  Vec3 centre;
  float phase = 0;
  void OnPhysicsStep() override {
    phase += 0.05f;
    GetTransform().SetPosition(centre + Vec3{6 * std::cos(phase), 0.6f, 6 * std::sin(phase)});
  }
};

// Kicks its ball upwards whenever it starts touching something.
struct Kicker final : Component {
  void OnContactBegin(const Contact& c) override {
    // A contact without a body gives no kick. VelocityChange ignores mass, so the 20 kg ball gains
    // 3 of upward speed.
    if (c.body) Object().Get<RigidBody>()->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  }
};

// World, database and log are all local, so nothing carries over between runs; nudge shifts only
// the balls, along x.
uint64_t RunScene(int steps, float nudge = 0) {
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  World world(World::Config{}, db, log);
  PhysicsWorld& physics = PhysicsWorld::Install(world);

  // 33 samples at spacing 4 span 128, so the origin at -64 centres the terrain under the car.
  const int n = 33;
  std::vector<float> heights;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) heights.push_back(0.4f * std::sin(i * 0.7f) * std::cos(j * 0.5f));
  SceneObject& terrain = world.CreateObject("Terrain");
  terrain.GetTransform().SetPosition({-64, 0, -64});
  terrain.Add<HeightfieldCollider>(
      HeightfieldCollider::Def{.columns = n, .rows = n, .heights = heights, .spacing = 4});

  SceneObject& car = world.CreateObject("Car");
  car.GetTransform().SetPosition({0, 1.5f, 0});
  car.Add<RigidBody>(RigidBody::Def{.mass = 1200, .centerOfMass = {0, -0.3f, 0}});
  car.Add<BoxCollider>(BoxCollider::Def{.size = {1.8f, 0.6f, 4.0f}});
  car.Add<Driver>();
  for (float x : {-0.8f, 0.8f})
    for (float z : {-1.3f, 1.3f}) {
      SceneObject& w = world.CreateObject(z > 0 ? "FrontWheel" : "RearWheel", &car);
      w.GetTransform().SetLocalPosition({x, -0.1f, z});
      w.Add<PhysicsWheel>();
    }
  for (int i = 0; i < 12; ++i) {
    SceneObject& ball = world.CreateObject("Ball");
    // Four columns by three rows, each ball one higher than the last, so they land at different
    // times. Ball 6 starts at x 0.75, y 10, z 2.
    ball.GetTransform().SetPosition({(i % 4) * 1.5f - 2.25f + nudge, 4.0f + i, (i / 4) * 2.0f});
    ball.Add<RigidBody>(RigidBody::Def{.mass = 20, .drag = 0.2f, .continuous = true});
    ball.Add<SphereCollider>(SphereCollider::Def{.radius = 0.4f});
    ball.Add<Kicker>();
  }
  for (int i = 0; i < 3; ++i) {
    SceneObject& red = world.CreateObject("Red");
    red.Add<RigidBody>(RigidBody::Def{.kinematic = true});
    red.Add<SphereCollider>(SphereCollider::Def{.radius = 0.5f});
    auto& c = red.Add<Circler>();
    c.centre = {0, 0, 10.0f * i};
    c.phase = 2.0f * i;
  }

  Hash hash;
  // Looked up once, as the scene no longer changes; the list order is also the hashing order.
  const auto bodies = world.FindAll<RigidBody>();
  const auto wheels = world.FindAll<PhysicsWheel>();
  const int64_t target = physics.StepCount() + steps;
  while (physics.StepCount() < target) {
    world.Frame(Time::kFixedDeltaTime);
    for (RigidBody* rb : bodies) {
      hash.Add(rb->Position());
      hash.Add(rb->Rotation());
      hash.Add(rb->Velocity());
    }
    for (PhysicsWheel* w : wheels) {
      Vec3 p;
      Quat q;
      w->GetWorldPose(p, q);
      hash.Add(p);
      hash.Add(q);
    }
  }
  // Equal hashes would prove little if the car had stood still.
  EXPECT_GT(Length(car.GetTransform().Position()), 5.0f) << "the car should have gone somewhere";
  return hash.h;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameTrajectory) {
  const uint64_t first = RunScene(400);
  const uint64_t second = RunScene(400);
  EXPECT_EQ(first, second);
  // Shows that the hash reacts to small changes; a constant one would pass the equality check too.
  EXPECT_NE(first, RunScene(400, 1e-3f)) << "a millimetre elsewhere is another run";
}

}  // namespace
}  // namespace pw::test
