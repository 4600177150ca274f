#include "vehicle/CarRescue.hpp"

#include <algorithm>
#include <cmath>

#include "game/Tags.hpp"
#include "gameplay/CollisionScript.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/ResetPosition.hpp"
#include "vehicle/SimpleCarController2.hpp"

namespace purrwagon {

namespace {

constexpr int kMaxPassThrough = 8;  // moving bodies a probe looks past (the car, balls)
constexpr float kPastHit = 0.01f;   // m a probe restarts beyond what it looked past
constexpr float kFullTurn = 360 * pw::kDegToRad;

pw::Vec3 Flat(pw::Vec3 v) {
  return {v.x, 0, v.z};
}

float Cos(float degrees) {
  return std::cos(degrees * pw::kDegToRad);
}

// The first static solid along a ray, looking past moving bodies.
bool FirstStatic(const pw::PhysicsWorld& physics, pw::Vec3 from, pw::Vec3 dir, float length,
                 pw::RaycastHit& hit) {
  for (int i = 0; i < kMaxPassThrough && length > 0; ++i) {
    if (!physics.Raycast(from, dir, length, hit)) return false;
    if (!hit.body) return true;
    from = hit.point + dir * kPastHit;
    length -= hit.distance + kPastHit;
  }
  return false;
}

void CollectRenderers(pw::SceneObject& o, std::vector<pw::MeshRenderer*>& out) {
  if (auto* r = o.Get<pw::MeshRenderer>()) out.push_back(r);
  for (pw::SceneObject* child : o.Children()) CollectRenderers(*child, out);
}

}  // namespace

void CarRescue::OnStart() {
  rb_ = purrwagon_root->Get<pw::RigidBody>();
  rules_ = purrwagon_root->Get<CollisionScript>();
  drive_ = purrwagon_root->Get<SimpleCarController2>();
  wheels_.clear();
  if (drive_)
    for (const AxleInfo& a : drive_->axleInfos)
      wheels_.insert(wheels_.end(), {a.leftWheel, a.rightWheel});
  last_ = purrwagon_root->GetTransform().Position();
  throttled_.clear();
  throttledPath_ = 0;
  const pw::Vec3 f = Flat(purrwagon_root->GetTransform().Forward());
  if (pw::Length(f) > 0.1f) heading_ = pw::Normalized(f);
}

void CarRescue::OnPhysicsStep() {
  if (!purrwagon_root->ActiveInHierarchy()) return;
  const pw::Transform& t = purrwagon_root->GetTransform();
  const pw::Vec3 position = t.Position();
  // The way it faces while it stands, to set it down facing that way.
  const pw::Vec3 forward = Flat(t.Forward());
  const float level = Cos(tuning.standingDegrees);
  if (t.Up().y > level && pw::Length(forward) > level) heading_ = pw::Normalized(forward);
  const char* reason = Trouble(position, World().Time().fixedDeltaTime);
  last_ = position;
  if (reason) RescueFunction(reason);
}

const char* CarRescue::Trouble(pw::Vec3 p, float dt) {
  const Tuning& k = tuning;
  if (std::fabs(p.x) > k.fieldHalf || std::fabs(p.z) > k.fieldHalf) return "outside field";
  if (auto ground = GroundHeight(p.x, p.z); ground && p.y < *ground - k.belowGround)
    return "below ground";

  const float climb = (p.y - last_.y) / dt;
  fallingFor_ = !AnyWheelGrounded() && climb < -k.fallingSpeed ? fallingFor_ + dt : 0;
  if (fallingFor_ > k.fallingSeconds) return "falling";

  const bool tipped = purrwagon_root->GetTransform().Up().y < Cos(k.tippedDegrees);
  const bool slow = pw::Distance(p, last_) / dt < k.slowSpeed;
  if (tipped && slow) tippedFor_ += dt;
  if (!tipped) tippedFor_ = std::max(0.0f, tippedFor_ - dt);  // rocking back up buys time
  if (tippedFor_ >= k.tippedSeconds) return "tipped";

  // Held in a loop, which it leaves only by going round. The loop holds the car in its plane,
  // so one whose nose points across the ring (it came in at an angle) drives mostly into that
  // hold and crawls round at a fraction of its speed; one backing round goes at its reverse top
  // speed. Either needs three times as long for a lap as a car at speed, or more.
  loopFor_ = AddDownforce::RelativeDownforce ? loopFor_ + dt : 0;
  if (loopFor_ >= k.loopSeconds) return "stuck";

  // Where it was under throttle over the last stuckSeconds: held if it got nowhere on a short
  // path (a car circling at full lock comes back where it was, but it is driving).
  if (drive_ && drive_->motor != 0) {
    const float step = throttled_.empty() ? 0 : pw::Distance(throttled_.back().position, p);
    throttled_.push_back({p, step});
    throttledPath_ += step;
  } else {
    throttled_.clear();
    throttledPath_ = 0;
  }
  const auto window = static_cast<size_t>(std::lround(k.stuckSeconds / dt)) + 1;
  if (throttled_.size() > window) {
    throttled_.pop_front();
    throttledPath_ -= throttled_.front().step;
  }
  if (throttled_.size() == window && throttledPath_ < k.stuckPath &&
      pw::Distance(throttled_.front().position, p) < k.stuckDistance)
    return "stuck";
  return nullptr;
}

bool CarRescue::AnyWheelGrounded() const {
  return std::any_of(wheels_.begin(), wheels_.end(),
                     [](const pw::PhysicsWheel* w) { return w->IsGrounded(); });
}

void CarRescue::RescueFunction(const std::string& reason) {
  const pw::Vec3 from = purrwagon_root->GetTransform().Position();
  const std::optional<pw::Vec3> spot = SafeSpot(from, heading_);
  // Nowhere safe near (it cannot happen on an open field): the reset point is.
  const pw::Vec3 to = spot ? *spot : ResetPosition::kResetPoint;
  if (rules_) rules_->ExitLoopFunction();
  rb_->SetPosition(to);
  rb_->SetRotation(spot ? pw::Quat::LookRotation(heading_) : pw::Quat::Identity());
  last_ = to;
  throttled_.clear();
  throttledPath_ = 0;
  tippedFor_ = fallingFor_ = loopFor_ = 0;
  World().Events().Emit("rescue", {{"reason", reason}, {"from", from}, {"to", to}});
  if (RescueSound) RescueSound->Play();
  if (!SparkleTemplate.empty())
    World().Instantiate(SparkleTemplate,
                        to - pw::Vec3{0, tuning.rideHeight + tuning.dropHeight, 0});
  // The cue: the car blinks for a moment where it lands.
  if (blinkLeft_ <= 0) {
    renderers_.clear();
    CollectRenderers(*purrwagon_root, renderers_);
    shown_.clear();
    for (pw::MeshRenderer* r : renderers_) shown_.push_back(r->enabled);
  }
  blinkLeft_ = tuning.blinkSeconds;
}

void CarRescue::OnFrame() {
  if (blinkLeft_ <= 0) return;
  blinkLeft_ -= World().DeltaTime();
  SetVisible(blinkLeft_ <= 0 || std::fmod(blinkLeft_ * tuning.blinkRate, 1.0f) >= 0.5f);
}

void CarRescue::OnDisable() {
  if (blinkLeft_ <= 0) return;
  blinkLeft_ = 0;
  SetVisible(true);
}

void CarRescue::SetVisible(bool visible) {
  for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->enabled = visible && shown_[i];
}

// [SECTION] finding the ground

std::optional<float> CarRescue::GroundHeight(float x, float z) const {
  const pw::PhysicsWorld* physics = pw::PhysicsWorld::Of(World());
  if (!physics) return std::nullopt;
  pw::Vec3 from{x, tuning.probeTop, z};
  pw::RaycastHit hit;
  for (int i = 0; i < kMaxPassThrough; ++i) {
    if (!FirstStatic(*physics, from, {0, -1, 0}, from.y + tuning.probeTop, hit))
      return std::nullopt;
    if (hit.object && hit.object->Tag() == tag::kTerrain) return hit.point.y;
    from = hit.point + pw::Vec3{0, -kPastHit, 0};
  }
  return std::nullopt;
}

std::optional<CarRescue::GroundHit> CarRescue::FirstSolidBelow(float x, float z) const {
  const pw::PhysicsWorld* physics = pw::PhysicsWorld::Of(World());
  pw::RaycastHit hit;
  if (!physics ||
      !FirstStatic(*physics, {x, tuning.probeTop, z}, {0, -1, 0}, 2 * tuning.probeTop, hit))
    return std::nullopt;
  return GroundHit{hit.point, hit.normal, hit.object && hit.object->Tag() == tag::kTerrain};
}

bool CarRescue::WayIsOpen(pw::Vec3 from, pw::Vec3 dir) const {
  const pw::PhysicsWorld* physics = pw::PhysicsWorld::Of(World());
  pw::RaycastHit hit;
  if (FirstStatic(*physics, from, dir, tuning.clearWay, hit)) return false;
  const pw::Vec3 end = from + dir * tuning.clearWay;
  const auto below = FirstSolidBelow(end.x, end.z);
  return below && below->terrain;  // not a loop piece or a wall
}

bool CarRescue::SpotIsSafe(pw::Vec3 spot, pw::Vec3 heading, float& ground) const {
  const Tuning& k = tuning;
  const auto under = FirstSolidBelow(spot.x, spot.z);
  if (!under || !under->terrain || under->normal.y < Cos(k.maxSlopeDegrees)) return false;
  ground = under->point.y;
  const pw::Vec3 side = pw::Cross(pw::Vec3::Up(), heading);
  for (float across : {-k.footprintHalfWidth, k.footprintHalfWidth})
    for (float along : {-k.footprintHalfLength, k.footprintHalfLength}) {
      const pw::Vec3 c = spot + side * across + heading * along;
      const auto h = FirstSolidBelow(c.x, c.z);
      if (!h || !h->terrain || std::fabs(h->point.y - ground) > k.footprintStep) return false;
    }
  const pw::Vec3 eye{spot.x, ground + k.clearHeight, spot.z};
  return WayIsOpen(eye, heading) && WayIsOpen(eye, heading * -1.0f);
}

std::optional<pw::Vec3> CarRescue::SafeSpot(pw::Vec3 near, pw::Vec3 heading) const {
  const Tuning& k = tuning;
  auto clamp = [&](float v) { return std::clamp(v, -k.safeHalf, k.safeHalf); };
  const pw::Vec3 centre{clamp(near.x), 0, clamp(near.z)};
  const float yaw = std::atan2(heading.x, heading.z);
  const int rings = static_cast<int>(k.searchRadius / k.searchStep);
  for (int ring = 0; ring <= rings; ++ring) {
    const float r = static_cast<float>(ring) * k.searchStep;
    const int n = ring == 0 ? 1 : static_cast<int>(std::ceil(kFullTurn * r / k.searchStep));
    // Straight ahead first, then alternately to either side.
    for (int i = 0; i < n; ++i) {
      const int turn = (i + 1) / 2 * (i % 2 ? 1 : -1);
      const float a = yaw + kFullTurn * static_cast<float>(turn) / static_cast<float>(n);
      const pw::Vec3 p{clamp(centre.x + r * std::sin(a)), 0, clamp(centre.z + r * std::cos(a))};
      float ground = 0;
      if (SpotIsSafe(p, heading, ground))
        return pw::Vec3{p.x, ground + k.rideHeight + k.dropHeight, p.z};
    }
  }
  return std::nullopt;
}

}  // namespace purrwagon
