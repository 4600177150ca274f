// Never left on its roof, never stuck, never lost: a car that has lain on its roof or its side
// for a while, or has not moved for a while although the driver gives it throttle, or has been
// held in a loop for longer than a lap takes, or has left the world (below the ground, outside
// the field, falling for too long) is lifted and set down on its wheels at the nearest safe spot
// on the ground where it is, facing the way it was going, and blinks in a burst of sparkles for
// a moment. R still takes it to the reset point (ResetPosition).
//
// It watches in the physics steps, so it acts alike at any frame rate; it measures how fast the
// car goes by how far it moves (in a loop the car's x is held at 0, so its velocity can claim a
// speed it never makes). Every rescue is an event in the frame's list:
// {"type": "rescue", "reason": "tipped" | "stuck" | "below ground" | "outside field" |
// "falling", "from": [x, y, z], "to": [x, y, z]}.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class MeshRenderer;
class PhysicsWheel;
class RigidBody;
class SceneObject;
class SoundSource;
}  // namespace pw

namespace purrwagon {

class CollisionScript;
class SimpleCarController2;

class CarRescue final : public pw::Component {
 public:
  // Set by the scene (all zero until then).
  struct Tuning {
    float tippedDegrees;    // the car's up this far from vertical: on its side or roof
    float tippedSeconds;    // … and slow for this long (time upright counts back down)
    float slowSpeed;        // m/s
    float standingDegrees;  // up and nose within this of level: it stands, facing its way
    float stuckSeconds;     // throttle given all along and got nowhere in this long:
    float stuckDistance;    // … less than this far from where it was (crawling counts)
    float stuckPath;        // … along a path shorter than this
    float loopSeconds;      // in loop mode this long: held there (a lap at speed takes half)
    float fallingSeconds;   // no wheel on the ground and going down for this long
    float fallingSpeed;     // m/s downwards
    float belowGround;      // m of the car's origin under the ground: through it
    float fieldHalf;        // the field spans -fieldHalf … fieldHalf in x and z
    // Where a car may be set down.
    float safeHalf;            // spots within -safeHalf … safeHalf in x and z
    float searchStep;          // m between the rings of spots tried, nearest first
    float searchRadius;        // m
    float maxSlopeDegrees;     // of the ground under the spot
    float footprintHalfWidth;  // open ground round the spot
    float footprintHalfLength;
    float footprintStep;  // m the ground may rise or fall across the footprint
    float clearWay;       // m of open way the spot needs ahead and behind
    float clearHeight;    // m above the ground the way is looked along
    float rideHeight;     // m of the car's origin above the ground when parked
    float dropHeight;     // m above that it is let go
    float probeTop;       // rays down start this high
    // The cue.
    float blinkSeconds;
    float blinkRate;  // blinks a second
  };

  // [SECTION] scene configuration
  pw::SceneObject* purrwagon_root = nullptr;  // the car: body, rules, controller and looks
  pw::SoundSource* RescueSound = nullptr;     // played at every rescue (may be unset)
  std::string SparkleTemplate;                // made where it lands (may be empty)
  Tuning tuning{};

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDisable() override;

  // Sets the car down now, as for `reason`.
  void RescueFunction(const std::string& reason);

  // The ground's height at (x, z): the first terrain under anything else there (nothing when
  // there is no terrain).
  std::optional<float> GroundHeight(float x, float z) const;
  // Where the car would be set down now, heading along `heading` (flat): the root's position.
  std::optional<pw::Vec3> SafeSpot(pw::Vec3 near, pw::Vec3 heading) const;

 private:
  struct GroundHit {
    pw::Vec3 point, normal;
    bool terrain = false;
  };
  std::optional<GroundHit> FirstSolidBelow(float x, float z) const;
  bool SpotIsSafe(pw::Vec3 spot, pw::Vec3 heading, float& ground) const;
  bool WayIsOpen(pw::Vec3 from, pw::Vec3 dir) const;
  const char* Trouble(pw::Vec3 position, float dt);
  bool AnyWheelGrounded() const;
  void SetVisible(bool visible);

  pw::RigidBody* rb_ = nullptr;
  CollisionScript* rules_ = nullptr;
  SimpleCarController2* drive_ = nullptr;
  std::vector<pw::PhysicsWheel*> wheels_;     // the controller's: with one on the ground it stands
  std::vector<pw::MeshRenderer*> renderers_;  // the car's looks, while it blinks
  std::vector<bool> shown_;                   // … and whether each was shown before
  pw::Vec3 last_;
  struct Step {
    pw::Vec3 position;
    float step;  // m from the one before
  };
  std::deque<Step> throttled_;  // where it was at each step under throttle, newest last
  float throttledPath_ = 0;     // the steps' sum
  pw::Vec3 heading_{0, 0, 1};
  float tippedFor_ = 0, fallingFor_ = 0, loopFor_ = 0, blinkLeft_ = 0;
};

}  // namespace purrwagon
