// Physics costs of the play scene:
// - a whole headless game played by the autopilot (--demo) against a bare Bullet world holding the
//   same bodies (copied from the game once its first waves are down) and stepped as often, with
//   the same kinds of work done to them each step (the car driven and pressed down, the good
//   balls pushed, the bad balls moved by position): `ratio` is game time / bare time;
// - one frame of the play scene with ten waves of balls (150 good, 300 bad) against one frame
//   with one wave of each (15 and 30).
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "field/LoadBadballs.hpp"
#include "field/LoadGoodballs.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/WorldImpl.hpp"
#include "platform/world/World.hpp"
#include "scenes/Game.hpp"
#include "scenes/Scenes.hpp"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr int kGameFrames = 62 * 60;  // one game of 60 s and the start of the game-over screen
constexpr int kWarmFrames = 4;        // the first waves are dropped and have joined Bullet

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// [SECTION] a game world

struct Game {
  explicit Game(bool demo) : db(Quiet(log)), world(Config(demo), db, log) {
    pw::PhysicsWorld::Install(world);
    purrwagon::RegisterGame(world);
    purrwagon::GUI_Info::ShowInfo = false;
    world.LoadSceneNow(purrwagon::kPlay);
  }
  static pw::World::Config Config(bool demo) {
    pw::World::Config c;
    c.demo = demo;
    return c;
  }
  static pw::Database Quiet(pw::Log& l) {
    l.SetEcho(false);
    return pw::Database::InMemory(l);
  }
  void Frame() {
    world.Frame(kDt);
    world.Events().Clear();
  }
  pw::physics_detail::WorldImpl& Physics() { return pw::PhysicsWorld::Of(world)->Impl(); }

  pw::Log log;
  pw::Database db;
  pw::World world;
};

// [SECTION] the same bodies in a bare Bullet world

// Wheel rays that skip objects without contact response, as any game on Bullet needs.
struct SolidRaycaster final : btVehicleRaycaster {
  explicit SolidRaycaster(btDynamicsWorld& w) : world(w) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    struct Ray final : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      const btCollisionObject* self = nullptr;
      bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && o->hasContactResponse() && btRigidBody::upcast(o) &&
               ClosestRayResultCallback::needsCollision(p);
      }
    } ray(from, to);
    ray.self = chassis;
    world.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
  }
  btDynamicsWorld& world;
  const btCollisionObject* chassis = nullptr;
};

class BareWorld {
 public:
  // Copies every collision object of the game's Bullet world (sharing the shapes) and its car.
  explicit BareWorld(pw::physics_detail::WorldImpl& game) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    btCollisionObjectArray& objects = game.dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) Copy(*objects[i]);
    for (pw::physics_detail::BodyState* b : game.bodies)
      if (b->vehicle && b->vehicle->vehicle) CopyVehicle(*b);
  }
  ~BareWorld() {
    if (vehicle_) world_.removeAction(vehicle_.get());
    for (auto& o : owned_) world_.removeCollisionObject(o.get());
  }

  // One step: the car driven round and pressed down, the good balls pushed, the bad balls moved
  // towards the car by position, then Bullet's step.
  void Step() {
    if (car_) {
      car_->applyCentralForce(btVector3(0, -3 * 9.81f, 0) / car_->getInvMass());
      for (int w = 0; w < vehicle_->getNumWheels(); ++w) {
        vehicle_->applyEngineForce(9000.0f / 0.35f, w);
        if (w < 2) vehicle_->setSteeringValue(0.3f, w);
      }
    }
    for (btRigidBody* b : balls_) {
      rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
      auto r = [&](int shift) { return static_cast<float>((rng_ >> shift) % 600) - 300.0f; };
      b->applyCentralForce(btVector3(r(10), r(25), r(40)));
    }
    const btVector3 target = car_ ? car_->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
    for (btCollisionObject* m : movers_) {
      btTransform t = m->getWorldTransform();
      btVector3 to = target - t.getOrigin();
      if (to.length2() > 1e-6f) t.setOrigin(t.getOrigin() + to.normalized() * (10 * kStep));
      m->setWorldTransform(t);
      world_.updateSingleAabb(m);
    }
    world_.stepSimulation(kStep, 0, kStep);
  }
  int Bodies() const { return static_cast<int>(owned_.size()); }

 private:
  void Copy(const btCollisionObject& src) {
    const btBroadphaseProxy* proxy = src.getBroadphaseHandle();
    const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
    const btRigidBody* body = btRigidBody::upcast(&src);
    std::unique_ptr<btCollisionObject> copy;
    if (body) {
      const float mass = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (mass > 0) src.getCollisionShape()->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(
          mass, nullptr, const_cast<btCollisionShape*>(src.getCollisionShape()), inertia);
      auto rb = std::make_unique<btRigidBody>(info);
      rb->setWorldTransform(src.getWorldTransform());
      rb->setCollisionFlags(src.getCollisionFlags());
      rb->setGravity(body->getGravity());
      rb->setFlags(body->getFlags());
      rb->setActivationState(src.getActivationState());
      world_.addRigidBody(rb.get(), group, mask);
      if (mass > 0) balls_.push_back(rb.get());
      copy = std::move(rb);
    } else {
      copy = std::make_unique<btCollisionObject>();
      copy->setCollisionShape(const_cast<btCollisionShape*>(src.getCollisionShape()));
      copy->setWorldTransform(src.getWorldTransform());
      copy->setCollisionFlags(src.getCollisionFlags());
      copy->forceActivationState(DISABLE_DEACTIVATION);
      world_.addCollisionObject(copy.get(), group, mask);
      // Small triggers are the bad balls (the exit cubes and special balls are larger).
      if (src.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
          static_cast<const btSphereShape*>(src.getCollisionShape())->getRadius() < 1.0f)
        movers_.push_back(copy.get());
    }
    copies_[&src] = copy.get();
    owned_.push_back(std::move(copy));
  }

  void CopyVehicle(pw::physics_detail::BodyState& b) {
    btRaycastVehicle& src = *b.vehicle->vehicle;
    car_ = btRigidBody::upcast(copies_.at(b.body.get()));
    std::erase(balls_, car_);
    car_->forceActivationState(DISABLE_DEACTIVATION);
    raycaster_ = std::make_unique<SolidRaycaster>(world_);
    raycaster_->chassis = car_;
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, car_, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < src.getNumWheels(); ++i) {
      const btWheelInfo& w = src.getWheelInfo(i);
      btWheelInfo& c = vehicle_->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS,
                                          w.m_wheelAxleCS, w.m_suspensionRestLength1,
                                          w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
      c.m_suspensionStiffness = w.m_suspensionStiffness;
      c.m_wheelsDampingCompression = w.m_wheelsDampingCompression;
      c.m_wheelsDampingRelaxation = w.m_wheelsDampingRelaxation;
      c.m_maxSuspensionForce = w.m_maxSuspensionForce;
      c.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
      c.m_frictionSlip = w.m_frictionSlip;
      c.m_rollInfluence = w.m_rollInfluence;
    }
    world_.addAction(vehicle_.get());
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<std::unique_ptr<btCollisionObject>> owned_;
  std::map<const btCollisionObject*, btCollisionObject*> copies_;
  std::vector<btRigidBody*> balls_;
  std::vector<btCollisionObject*> movers_;
  btRigidBody* car_ = nullptr;
  std::unique_ptr<SolidRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  uint64_t rng_ = 1;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// [SECTION] the benchmarks

void BM_WholeDemoGameVsBareBullet(benchmark::State& state) {
  std::vector<double> ratios, games, bares;
  int steps = 0, bodies = 0;
  for (auto _ : state) {
    Game game(true);
    for (int i = 0; i < kWarmFrames; ++i) game.Frame();  // the first waves are in Bullet
    // The bare world shares the game's shapes, so it runs first, while they all still exist.
    steps = static_cast<int>((kGameFrames - kWarmFrames) * kDt / kStep);
    double bareSeconds = 0;
    {
      BareWorld bare(game.Physics());
      bodies = bare.Bodies();
      auto t0 = Clock::now();
      for (int i = 0; i < steps; ++i) bare.Step();
      bareSeconds = Seconds(t0, Clock::now());
    }
    const int64_t firstStep = game.world.Time().physicsSteps;
    auto t0 = Clock::now();
    for (int i = kWarmFrames; i < kGameFrames; ++i) game.Frame();
    games.push_back(Seconds(t0, Clock::now()));
    bares.push_back(bareSeconds * (game.world.Time().physicsSteps - firstStep) / steps);
    ratios.push_back(games.back() / bares.back());
  }
  state.counters["game_ms"] = Median(games) * 1e3;
  state.counters["bare_ms"] = Median(bares) * 1e3;
  state.counters["ratio"] = Median(ratios);
  state.counters["steps"] = steps;
  state.counters["bodies"] = bodies;
  std::printf(
      "whole demo game / bare Bullet world, %d steps, %d bodies: %.0f ms / %.0f ms = %.2f\n", steps,
      bodies, Median(games) * 1e3, Median(bares) * 1e3, Median(ratios));
}
BENCHMARK(BM_WholeDemoGameVsBareBullet)->Unit(benchmark::kMillisecond)->Iterations(5);

// The mean frame time over `frames` frames right after `waves` waves of each kind are down.
double FrameSeconds(int waves, int frames) {
  Game game(false);
  for (int i = 0; i < 2; ++i) game.Frame();
  auto* bad = game.world.FindAll<purrwagon::LoadBadballs>().front();
  auto* good = game.world.FindAll<purrwagon::LoadGoodballs>().front();
  for (int w = 1; w < waves; ++w) {
    bad->LoadBadballsFunction();
    good->LoadGoodballsFunction();
  }
  for (int i = 0; i < 5; ++i) game.Frame();  // the new balls join the physics world
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    purrwagon::GUI_Countdown::timeLeft = 60;
    auto t0 = Clock::now();
    game.Frame();
    times.push_back(Seconds(t0, Clock::now()));
  }
  return Median(times);
}

void BM_FrameWithTenWavesVsOne(benchmark::State& state) {
  double one = 0, ten = 0;
  for (auto _ : state) {
    one = FrameSeconds(1, 120);
    ten = FrameSeconds(10, 120);
  }
  state.counters["one_wave_us"] = one * 1e6;
  state.counters["ten_waves_us"] = ten * 1e6;
  state.counters["ratio"] = ten / one;
  std::printf("one frame, 150 good + 300 bad balls / 15 + 30: %.0f us / %.0f us = %.2f\n",
              ten * 1e6, one * 1e6, ten / one);
}
BENCHMARK(BM_FrameWithTenWavesVsOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
