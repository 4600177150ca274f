// The built-in player of --demo: drives for the special balls and the good balls, around the
// loop's pieces and away from close bad balls, through the player's own controls (the keyboard
// axes in keyboard mode, touches on the on-screen buttons in touch mode); presses R when the car
// is stuck or upside down, and Return on the game-over screen to play again.
#pragma once

#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/input/Input.hpp"

namespace pw {
class SceneObject;
}

namespace purrwagon {

class TouchControls;

class Autopilot final : public pw::Component {
 public:
  // A ball worth driving at.
  struct Prize {
    pw::Vec3 position;
    float value = 1;  // a special ball is worth ten good ones
  };
  // A ground area to keep out of (the loop's pieces), in x and z.
  struct Area {
    float minX, minZ, maxX, maxZ;
  };
  // What the autopilot sees of the field in one frame.
  struct View {
    pw::Vec3 position;  // of the car
    pw::Vec3 forward;   // the car's forward axis
    pw::Vec3 up;        // the car's up axis
    float speed = 0;
    bool inLoop = false;
    bool reversing = false;  // it was backing up last frame
    std::vector<Prize> prizes;
    std::vector<pw::Vec3> badBalls;
    std::vector<Area> keepOut;
  };
  // What it does with the controls: steer and throttle in -1 … 1 (steer > 0 turns right).
  struct Command {
    float steer = 0;
    float throttle = 0;
    int target = -1;  // index of the prize it drives at, -1 for none
    bool reversing = false;
  };

  // How it drives; the defaults are the demo's.
  struct Tuning {
    float fullLockDegrees = 25;  // heading error that gets full steer
    float touchDeadZone = 6;     // degrees of error the buttons let pass
    float cruiseSpeed = 24;      // m/s: it lifts off above this
    float turnSpeed = 11;        // m/s: … and above this in a tight turn
    float avoidRadius = 10;      // bad balls closer than this push it away
    float avoidWeight = 1.6f;
    float guardRadius = 5;      // bad balls this near a prize guard it
    float guardCost = 16;       // metres a guard adds to a prize's cost
    float commitDistance = 14;  // this near its prize it ignores the guards
    float degreeCost = 0.12f;   // metres a degree of turning is worth
    float keepBonus = 12;       // metres the current target is favoured by
    float fieldLimit = 92;      // prizes beyond |x| or |z| are left alone
    float highBall = 3;         // prizes this far above the car are skipped
    float areaMargin = 3;       // kept between the car and a keep-out area
    float backUpDegrees = 115;  // a prize this far round and this near: back up
    float backUpDistance = 8;
    float stuckSeconds = 2.5f;  // slower than stuckSpeed under throttle: R
    float stuckSpeed = 0.8f;
    float upsideDownSeconds = 1.2f;
    float playAgainSeconds = 3;  // on the game-over screen: Return
  };

  // [SECTION] scene configuration
  pw::SceneObject* purrwagon_root = nullptr;
  TouchControls* Controls = nullptr;  // decides keyboard or touch mode, holds the canvases
  Tuning tuning;

  // The decision for one frame; `keep` is the prize chosen last time (-1 for none).
  static Command Decide(const View& view, int keep, const Tuning& tuning);
  static Command Decide(const View& view, int keep);  // with the default tuning

  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;

 private:
  View Look(std::vector<pw::SceneObject*>& prizeObjects) const;
  void Drive(float steer, float throttle);
  void DriveByButtons(int horizontal, int vertical);
  void PressButton(const char* name, int touchId, bool down);
  void Tap(pw::Key key);
  void WatchForTrouble(const View& view, float throttle);

  std::vector<Area> keepOut_;  // found once, at the start
  pw::SceneObject* keptTarget_ = nullptr;
  bool reversing_ = false;
  int heldHorizontal_ = 0, heldVertical_ = 0;  // buttons held in touch mode
  float slowFor_ = 0, upsideDownFor_ = 0, gameOverFor_ = 0, sinceReset_ = 0;
};

}  // namespace purrwagon
