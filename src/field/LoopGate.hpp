// The loop's two lowest pieces take turns. A car drives in over the ground and up the entry
// piece, round the loop, and down the exit piece to the ground again, heading the way it came:
// in one plane that path crosses itself, so the exit piece stands where the approach runs and
// the entry piece where the way out runs. While the car comes in, the entry piece is up and the
// exit piece sunk below the ground; once the car is high in the loop they swap, and they swap
// back when the car has left loop mode and is clear of both.
//
// The car touches one of two whole-ring colliders, the ring with the entry piece or the ring
// with the exit piece, never a seam between pieces: a loaded car catches on such a seam. The
// collider changes only once the arriving piece is all the way up.
#pragma once

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {
class SceneObject;
}

namespace purrwagon {

class LoopGate final : public pw::Component {
 public:
  struct Piece {
    pw::SceneObject* visual = nullptr;    // moved down by sinkDepth while away
    pw::SceneObject* collider = nullptr;  // the whole ring with this piece
    pw::Vec3 zoneMin, zoneMax;            // the car must be outside before the piece rises
  };

  // [SECTION] scene configuration
  Piece entry, exit;
  pw::SceneObject* purrwagon_root = nullptr;
  float openHeight = 8;  // the car this high in loop mode: the exit piece rises
  float sinkDepth = 6;   // metres below its place while away
  float speed = 12;      // m/s while rising or sinking

  void OnStart() override;
  void OnFrame() override;

  // True from the swap for the way out until the swap back.
  bool ExitOpen() const { return exitOpen_; }
  // True while the car meets the ring with the exit piece.
  bool ExitSolid() const;

 private:
  // Moves the piece towards its place or away; true once it is all the way up.
  bool Move(Piece& piece, float& offset, pw::Vec3 rest, bool up);
  static bool Inside(const Piece& piece, pw::Vec3 p);

  bool exitOpen_ = false;
  float entryOffset_ = 0, exitOffset_ = 0;  // 0: in place; -sinkDepth: sunk
  pw::Vec3 entryRest_, exitRest_;
};

}  // namespace purrwagon
