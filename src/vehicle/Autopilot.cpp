#include "vehicle/Autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "game/GameState.hpp"
#include "game/Tags.hpp"
#include "gameplay/SpecialballScript.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon {

namespace {

using Area = Autopilot::Area;
using View = Autopilot::View;

constexpr int kFirstTouchId = 11;  // clear of touch 0, which is the GUI pointer
constexpr float kSpecialValue = 10;

// [SECTION] geometry in the ground plane

pw::Vec3 Flat(pw::Vec3 v) {
  return {v.x, 0, v.z};
}

// Heading error in degrees from `forward` to `dir` (both flat); > 0 when dir is to the right
// (towards -x for a car facing +z).
float SignedAngle(pw::Vec3 forward, pw::Vec3 dir) {
  return -std::atan2(pw::Cross(forward, dir).y, pw::Dot(forward, dir)) * pw::kRadToDeg;
}

Area Grown(const Area& a, float by) {
  return {a.minX - by, a.minZ - by, a.maxX + by, a.maxZ + by};
}

bool Inside(const Area& a, pw::Vec3 p) {
  return p.x > a.minX && p.x < a.maxX && p.z > a.minZ && p.z < a.maxZ;
}

// Whether the segment a → b crosses the area (clipping the segment against its four sides).
bool Crosses(const Area& r, pw::Vec3 a, pw::Vec3 b) {
  float t0 = 0, t1 = 1;
  const float d[2] = {b.x - a.x, b.z - a.z};
  const float lo[2] = {r.minX - a.x, r.minZ - a.z}, hi[2] = {r.maxX - a.x, r.maxZ - a.z};
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(d[k]) < 1e-6f) {
      if (lo[k] > 0 || hi[k] < 0) return false;
      continue;
    }
    float ta = lo[k] / d[k], tb = hi[k] / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Where to head for on the way to `goal` so as to go round the keep-out areas: the goal itself,
// the best corner of an area in the way, or the nearest way out of one the car is in.
pw::Vec3 Waypoint(const View& v, pw::Vec3 goal, float margin) {
  const pw::Vec3 car = Flat(v.position);
  for (const Area& raw : v.keepOut) {
    const Area a = Grown(raw, margin);
    if (Inside(a, car)) {
      const float left = car.x - a.minX, right = a.maxX - car.x;
      return {left < right ? a.minX - 1 : a.maxX + 1, 0, car.z};
    }
    if (!Crosses(a, car, Flat(goal))) continue;
    const Area c = Grown(a, 1);
    const pw::Vec3 corners[4] = {
        {c.minX, 0, c.minZ}, {c.maxX, 0, c.minZ}, {c.minX, 0, c.maxZ}, {c.maxX, 0, c.maxZ}};
    float best = 1e30f;
    pw::Vec3 via = goal;
    for (pw::Vec3 k : corners) {
      if (Crosses(a, car, k)) continue;
      const float len = pw::Distance(car, k) + pw::Distance(k, Flat(goal));
      if (len < best) best = len, via = k;
    }
    return via;
  }
  return goal;
}

// [SECTION] choosing a prize

bool Reachable(const View& v, pw::Vec3 p, const Autopilot::Tuning& t) {
  if (std::fabs(p.x) > t.fieldLimit || std::fabs(p.z) > t.fieldLimit) return false;
  if (p.y - v.position.y > t.highBall) return false;
  for (const Area& a : v.keepOut)
    if (Inside(Grown(a, 1), p)) return false;
  return true;
}

int Guards(const View& v, pw::Vec3 p, float radius) {
  int n = 0;
  for (pw::Vec3 b : v.badBalls) n += pw::Distance(Flat(b), Flat(p)) < radius;
  return n;
}

// Metres of driving a prize costs, per point it is worth.
float Cost(const View& v, const Autopilot::Prize& p, const Autopilot::Tuning& t) {
  const pw::Vec3 to = Flat(p.position - v.position);
  const float turn = std::fabs(SignedAngle(Flat(v.forward), pw::Normalized(to)));
  const float guards = static_cast<float>(Guards(v, p.position, t.guardRadius));
  return (pw::Length(to) + t.degreeCost * turn + t.guardCost * guards) / p.value;
}

int Choose(const View& v, int keep, const Autopilot::Tuning& t) {
  int target = -1;
  float best = 1e30f;
  for (size_t i = 0; i < v.prizes.size(); ++i) {
    if (!Reachable(v, v.prizes[i].position, t)) continue;
    float cost = Cost(v, v.prizes[i], t) - (static_cast<int>(i) == keep ? t.keepBonus : 0);
    if (cost < best) best = cost, target = static_cast<int>(i);
  }
  return target;
}

// The sum of pushes away from the bad balls in reach, stronger the closer they are; close to its
// prize it drives through the ones that guard it.
pw::Vec3 Repulsion(const View& v, pw::Vec3 goal, bool committed, const Autopilot::Tuning& t) {
  pw::Vec3 away;
  for (pw::Vec3 b : v.badBalls) {
    if (committed && pw::Distance(Flat(b), Flat(goal)) < t.guardRadius) continue;
    const pw::Vec3 d = Flat(v.position - b);
    const float dist = pw::Length(d);
    if (dist >= t.avoidRadius || dist < 1e-3f) continue;
    const float w = 1.0f - dist / t.avoidRadius;
    away += pw::Normalized(d) * (w * w);
  }
  return away * t.avoidWeight;
}

}  // namespace

Autopilot::Command Autopilot::Decide(const View& v, int keep, const Tuning& t) {
  Command c;
  c.throttle = 1;
  if (v.inLoop) return c;  // straight on round the loop
  c.target = Choose(v, keep, t);
  // No prize: wander towards the middle of the field.
  const pw::Vec3 goal = c.target >= 0 ? v.prizes[static_cast<size_t>(c.target)].position
                                      : pw::Vec3{0, v.position.y, 0};
  const float distance = pw::Length(Flat(goal - v.position));
  const pw::Vec3 forward = pw::Normalized(Flat(v.forward));
  pw::Vec3 dir = pw::Normalized(Flat(Waypoint(v, goal, t.areaMargin) - v.position)) +
                 Repulsion(v, goal, distance < t.commitDistance, t);
  if (pw::Length(dir) < 1e-3f) dir = forward;
  const float error = SignedAngle(forward, pw::Normalized(dir));
  // A prize close behind: back up and swing the nose round, rather than circle it.
  c.reversing = v.reversing ? std::fabs(error) > 60 && distance < 1.5f * t.backUpDistance
                            : std::fabs(error) > t.backUpDegrees && distance < t.backUpDistance;
  c.steer = std::clamp(error / t.fullLockDegrees, -1.0f, 1.0f);
  if (c.reversing) {
    c.steer = -c.steer;
    c.throttle = -1;
    return c;
  }
  const float limit = std::fabs(c.steer) > 0.8f ? t.turnSpeed : t.cruiseSpeed;
  if (v.speed > limit) c.throttle = 0;
  return c;
}

Autopilot::Command Autopilot::Decide(const View& v, int keep) {
  return Decide(v, keep, Tuning{});
}

// [SECTION] each frame

void Autopilot::OnStart() {
  // The loop's pieces and the field's obstacles (posts, walls), as boxes on the ground, merged
  // where they overlap.
  std::vector<pw::SceneObject*> solid = World().FindAllWithTag(tag::kLoop);
  for (pw::SceneObject* o : World().FindAllWithTag(tag::kObstacle)) solid.push_back(o);
  for (pw::SceneObject* o : solid) {
    auto* r = o->Get<pw::MeshRenderer>();
    if (!r || !r->mesh) continue;
    const pw::Bounds b = r->mesh->GetBounds();
    const pw::Transform& t = o->GetTransform();
    Area a{1e30f, 1e30f, -1e30f, -1e30f};
    for (int k = 0; k < 8; ++k) {
      const pw::Vec3 p = t.TransformPoint(
          {k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y, k & 4 ? b.max.z : b.min.z});
      a = {std::min(a.minX, p.x), std::min(a.minZ, p.z), std::max(a.maxX, p.x),
           std::max(a.maxZ, p.z)};
    }
    bool merged = false;
    for (Area& m : keepOut_)
      if (a.minX <= m.maxX && a.maxX >= m.minX && a.minZ <= m.maxZ && a.maxZ >= m.minZ) {
        m = {std::min(a.minX, m.minX), std::min(a.minZ, m.minZ), std::max(a.maxX, m.maxX),
             std::max(a.maxZ, m.maxZ)};
        merged = true;
      }
    if (!merged) keepOut_.push_back(a);
  }
}

void Autopilot::OnFrame() {
  if (CountdownState::GameOver) {
    Drive(0, 0);
    gameOverFor_ = CountdownState::ShowGameOverGUI ? gameOverFor_ + World().DeltaTime() : 0;
    if (gameOverFor_ >= tuning.playAgainSeconds) {
      gameOverFor_ = 0;
      Tap(pw::Key::Return);
    }
    return;
  }
  std::vector<pw::SceneObject*> prizes;
  View view = Look(prizes);
  int keep = -1;
  for (size_t i = 0; i < prizes.size(); ++i)
    if (prizes[i] == keptTarget_) keep = static_cast<int>(i);
  Command c = Decide(view, keep, tuning);
  keptTarget_ = c.target >= 0 ? prizes[static_cast<size_t>(c.target)] : nullptr;
  reversing_ = c.reversing;
  Drive(c.steer, c.throttle);
  WatchForTrouble(view, c.throttle);
}

void Autopilot::OnDisable() {
  Drive(0, 0);
}

Autopilot::View Autopilot::Look(std::vector<pw::SceneObject*>& prizeObjects) const {
  View v;
  const pw::Transform& t = purrwagon_root->GetTransform();
  v.position = t.Position();
  v.forward = t.Forward();
  v.up = t.Up();
  v.speed = pw::Length(purrwagon_root->Get<pw::RigidBody>()->Velocity());
  v.inLoop = AddDownforce::RelativeDownforce;
  v.reversing = reversing_;
  v.keepOut = keepOut_;
  auto add = [&](pw::SceneObject& o, float value) {
    prizeObjects.push_back(&o);
    v.prizes.push_back({o.GetTransform().Position(), value});
  };
  for (SpecialballScript* s : World().FindAll<SpecialballScript>()) add(s->Object(), kSpecialValue);
  for (pw::SceneObject* b : World().FindAllWithTag(tag::kGoodball)) add(*b, 1);
  for (pw::SceneObject* b : World().FindAllWithTag(tag::kBadball))
    v.badBalls.push_back(b->GetTransform().Position());
  return v;
}

// R when the car has been stuck or upside down for a while (not in a loop, where upside down is
// the point).
void Autopilot::WatchForTrouble(const View& v, float throttle) {
  const float dt = World().DeltaTime();
  sinceReset_ += dt;
  slowFor_ = throttle != 0 && v.speed < tuning.stuckSpeed ? slowFor_ + dt : 0;
  upsideDownFor_ = !v.inLoop && v.up.y < 0.3f ? upsideDownFor_ + dt : 0;
  if ((slowFor_ >= tuning.stuckSeconds || upsideDownFor_ >= tuning.upsideDownSeconds) &&
      sinceReset_ > 2) {
    Tap(pw::Key::R);
    slowFor_ = upsideDownFor_ = sinceReset_ = 0;
  }
}

// [SECTION] the controls

void Autopilot::Drive(float steer, float throttle) {
  if (Controls && !Controls->KeyboardControls) {
    auto quantise = [](float x, float deadZone) {
      return x > deadZone ? 1 : x < -deadZone ? -1 : 0;
    };
    DriveByButtons(quantise(steer, tuning.touchDeadZone / tuning.fullLockDegrees),
                   quantise(throttle, 0.5f));
    return;
  }
  World().Input().SetExternalAxis("Horizontal", steer);
  World().Input().SetExternalAxis("Vertical", throttle);
}

// Holds the buttons as a thumb would: lets go of one before pressing the other.
void Autopilot::DriveByButtons(int horizontal, int vertical) {
  if (horizontal != heldHorizontal_) {
    if (heldHorizontal_ < 0) PressButton("Left", kFirstTouchId, false);
    if (heldHorizontal_ > 0) PressButton("Right", kFirstTouchId + 1, false);
    if (horizontal < 0) PressButton("Left", kFirstTouchId, true);
    if (horizontal > 0) PressButton("Right", kFirstTouchId + 1, true);
    heldHorizontal_ = horizontal;
  }
  if (vertical != heldVertical_) {
    if (heldVertical_ > 0) PressButton("Forward", kFirstTouchId + 2, false);
    if (heldVertical_ < 0) PressButton("Backward", kFirstTouchId + 3, false);
    if (vertical > 0) PressButton("Forward", kFirstTouchId + 2, true);
    if (vertical < 0) PressButton("Backward", kFirstTouchId + 3, true);
    heldVertical_ = vertical;
  }
}

// A touch at the middle of the named button of the canvas on show.
void Autopilot::PressButton(const char* name, int touchId, bool down) {
  pw::SceneObject* canvasObject = Controls->CanvasButtonsLeftHanded->ActiveInHierarchy()
                                      ? Controls->CanvasButtonsLeftHanded
                                      : Controls->CanvasButtonsRightHanded;
  auto* canvas = canvasObject->Get<pw::ButtonCanvas>();
  const int w = World().ScreenWidth(), h = World().ScreenHeight();
  for (auto& b : canvas->Buttons()) {
    if (b.name != name) continue;
    pw::Rect r = canvas->ScreenRect(b, w, h);
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    if (down)
      World().Input().TouchDown(touchId, x, y);
    else
      World().Input().TouchUp(touchId, x, y);
    return;
  }
}

// Down and up in one frame: the key reads as pressed for that frame.
void Autopilot::Tap(pw::Key key) {
  World().Input().KeyDown(key);
  World().Input().KeyUp(key);
}

}  // namespace purrwagon
