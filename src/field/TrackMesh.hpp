// Track pieces swept along a curve: the loop's driving band with a rail along each edge, as a
// mesh to draw and as the triangles its collider needs (the driving surface and the rails' inner
// faces, facing the side the car drives on).
#pragma once

#include <vector>

#include "platform/core/Math.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/render/Mesh.hpp"

namespace purrwagon::field {

// A cross-section's place on the curve: `normal` points to the driving side and
// Cross(lateral, normal) is the direction of travel.
struct TrackFrame {
  pw::Vec3 origin;
  pw::Vec3 lateral;
  pw::Vec3 normal;
};

struct TrackProfile {
  float width = 6;         // of the driving surface
  float thickness = 0.4f;  // of the band below it
  float railHeight = 0.5f;
  float railWidth = 0.25f;
  float textureLength = 4;  // metres of track per repeat of the texture
  pw::Color trackColor = pw::Color::White();
  pw::Color railColor = pw::Color::White();
};

// Frames along a circular arc in the plane x = x0: `degrees` 0 is the lowest point, heading +z,
// and angles grow the way a car drives round (up the +z side first); the driving side faces the
// centre.
std::vector<TrackFrame> ArcFrames(pw::Vec3 centre, float radius, float fromDegrees, float toDegrees,
                                  int segments);

// The band and its rails, with flat-shaded faces, vertex colours and uvs.
pw::Mesh TrackMesh(const std::vector<TrackFrame>& frames, const TrackProfile& profile);
// The surfaces a car touches: the driving surface and the inner faces of the rails.
pw::MeshCollider::Def TrackCollider(const std::vector<TrackFrame>& frames,
                                    const TrackProfile& profile);

}  // namespace purrwagon::field
