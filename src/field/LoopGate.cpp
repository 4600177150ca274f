/*
 * Runs the swap in three steps each frame: decide which piece belongs up, slide both visuals, then
 * match the colliders. The decision is kept in exitOpen_, with separate conditions for opening and
 * closing, so it does not flicker as the car crosses openHeight. The colliders lag behind it until
 * a slide is complete.
 */
#include "field/LoopGate.hpp"

#include <algorithm>

#include "game/GameState.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void LoopGate::OnStart() {
  entryRest_ = entry.visual->GetTransform().LocalPosition();
  exitRest_ = exit.visual->GetTransform().LocalPosition();
  exitOpen_ = false;
  entryOffset_ = 0;
  exitOffset_ = -sinkDepth;
  // The offsets already stand at their targets, so these calls just place the pieces and hide the
  // sunk one.
  Move(entry, entryOffset_, entryRest_, true);
  Move(exit, exitOffset_, exitRest_, false);
  entry.collider->SetActive(true);
  exit.collider->SetActive(false);
}

void LoopGate::OnFrame() {
  const pw::Vec3 car = purrwagon_root->GetTransform().Position();
  const bool inLoop = DownforceState::RelativeDownforce;
  if (!exitOpen_ && inLoop && purrwagon_root->Live() && car.y > openHeight) exitOpen_ = true;
  // A piece rising into the car would throw it: wait until it is clear of both.
  if (exitOpen_ && !inLoop && !Inside(entry, car) && !Inside(exit, car)) exitOpen_ = false;
  // Opposite flags mean at most one result is true; a full slide of 6 m at 12 m/s takes 0.5 s.
  const bool entryUp = Move(entry, entryOffset_, entryRest_, !exitOpen_);
  const bool exitUp = Move(exit, exitOffset_, exitRest_, exitOpen_);
  // Until the arriving piece is up, the car keeps the ring it had.
  if (entryUp || exitUp) {
    if (entry.collider->ActiveSelf() != entryUp) entry.collider->SetActive(entryUp);
    if (exit.collider->ActiveSelf() != exitUp) exit.collider->SetActive(exitUp);
  }
}

bool LoopGate::ExitSolid() const {
  return exit.collider->ActiveSelf();
}

bool LoopGate::Move(Piece& piece, float& offset, pw::Vec3 rest, bool up) {
  const float target = up ? 0.0f : -sinkDepth;
  const float step = speed * World().DeltaTime();
  // The clamp lands exactly on the target, which the equality test below relies on: -0.1 plus a
  // step of 0.2 gives 0.
  offset = offset < target ? std::min(target, offset + step) : std::max(target, offset - step);
  piece.visual->GetTransform().SetLocalPosition(rest + pw::Vec3{0, offset, 0});
  if (auto* r = piece.visual->Get<pw::MeshRenderer>()) r->enabled = offset > -sinkDepth;
  return up && offset == target;
}

bool LoopGate::Inside(const Piece& piece, pw::Vec3 p) {
  return p.x >= piece.zoneMin.x && p.x <= piece.zoneMax.x && p.y >= piece.zoneMin.y &&
         p.y <= piece.zoneMax.y && p.z >= piece.zoneMin.z && p.z <= piece.zoneMax.z;
}

}  // namespace purrwagon
