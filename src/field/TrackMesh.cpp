/*
 * Turns a list of frames into triangles by sweeping the edges of a cross-section along them. Each
 * edge becomes a strip with its own vertices, so neighbouring faces keep separate normals and a
 * hard edge between them. The drawn mesh sweeps closed polygons, while the collider sweeps single
 * edges and keeps just positions and indices.
 */
#include "field/TrackMesh.hpp"

#include <cmath>
#include <cstdint>

namespace purrwagon::field {

namespace {

// A closed polygon in the (lateral, normal) plane of a frame, counter-clockwise.
using Profile = std::vector<pw::Vec2>;

pw::Vec3 At(const TrackFrame& f, pw::Vec2 p) {
  return f.origin + f.lateral * p.x + f.normal * p.y;
}

// Arc length at each frame, for the texture's v.
std::vector<float> Distances(const std::vector<TrackFrame>& frames) {
  std::vector<float> d(frames.size(), 0.0f);
  for (size_t k = 1; k < frames.size(); ++k)
    d[k] = d[k - 1] + pw::Distance(frames[k].origin, frames[k - 1].origin);
  return d;
}

// One strip per polygon edge from p to q; its front faces the outside of the polygon.
void SweepEdge(pw::Mesh& m, pw::Vec2 p, pw::Vec2 q, const std::vector<TrackFrame>& frames,
               const std::vector<float>& along, float textureLength, pw::Color color) {
  // Indices count from the start of the whole mesh, so each strip is offset by the vertices
  // already there.
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    const TrackFrame& f = frames[k];
    // The edge turned clockwise, which is outward for a counter-clockwise polygon: from (3, 0) to
    // (-3, 0) it gives 6 * normal, the driving side, before normalizing.
    const pw::Vec3 n = pw::Normalized(f.lateral * (q.y - p.y) - f.normal * (q.x - p.x));
    const float v = along[k] / textureLength;
    for (pw::Vec2 e : {p, q}) {
      m.positions.push_back(At(f, e));
      m.normals.push_back(n);
      m.colors.push_back(color);
    }
    m.uvs.push_back({0, v});
    m.uvs.push_back({1, v});
  }
  // Written as k + 1 so that an empty list cannot wrap below zero; fewer than two frames give no
  // triangles.
  for (uint32_t k = 0; k + 1 < frames.size(); ++k) {
    // Each frame adds p, then q: with base 0 and k = 1 the corners are 2, 3, 4, 5 and the
    // triangles 2-3-5 and 2-5-4. This winding must agree with n, or the faces turn inside out.
    const uint32_t pk = base + 2 * k, qk = pk + 1, pk1 = pk + 2, qk1 = pk + 3;
    m.indices.insert(m.indices.end(), {pk, qk, qk1, pk, qk1, pk1});
  }
}

void Sweep(pw::Mesh& m, const Profile& poly, const std::vector<TrackFrame>& frames,
           const std::vector<float>& along, float textureLength, pw::Color color) {
  for (size_t e = 0; e < poly.size(); ++e)
    SweepEdge(m, poly[e], poly[(e + 1) % poly.size()], frames, along, textureLength, color);
}

struct Outline {
  Profile band, right, left;
};

Outline Shapes(const TrackProfile& p) {
  // The rails stand outside the driving width: by default the band spans -3 to 3 and the right
  // rail 3 to 3.25.
  const float w = p.width * 0.5f, t = p.thickness, h = p.railHeight, r = p.railWidth;
  return {{{-w, -t}, {w, -t}, {w, 0}, {-w, 0}},
          {{w, -t}, {w + r, -t}, {w + r, h}, {w, h}},
          {{-w - r, -t}, {-w, -t}, {-w, h}, {-w - r, h}}};
}

}  // namespace

std::vector<TrackFrame> ArcFrames(pw::Vec3 centre, float radius, float fromDegrees, float toDegrees,
                                  int segments) {
  std::vector<TrackFrame> frames;
  // Both ends are included, so 0 to 90 degrees in 3 segments gives frames at 0, 30, 60 and 90.
  // `segments` must be at least 1, since s divides by it.
  for (int k = 0; k <= segments; ++k) {
    const float s = static_cast<float>(k) / static_cast<float>(segments);
    const float th = (fromDegrees + (toDegrees - fromDegrees) * s) * pw::kDegToRad;
    const float c = std::cos(th), sn = std::sin(th);
    frames.push_back({centre + pw::Vec3{0, -radius * c, radius * sn}, {1, 0, 0}, {0, c, -sn}});
  }
  return frames;
}

pw::Mesh TrackMesh(const std::vector<TrackFrame>& frames, const TrackProfile& profile) {
  pw::Mesh m;
  const std::vector<float> along = Distances(frames);
  const Outline o = Shapes(profile);
  Sweep(m, o.band, frames, along, profile.textureLength, profile.trackColor);
  if (profile.railHeight > 0 && profile.railWidth > 0) {
    Sweep(m, o.right, frames, along, profile.textureLength, profile.railColor);
    Sweep(m, o.left, frames, along, profile.textureLength, profile.railColor);
  }
  return m;
}

pw::MeshCollider::Def TrackCollider(const std::vector<TrackFrame>& frames,
                                    const TrackProfile& profile) {
  pw::Mesh m;
  const std::vector<float> along = Distances(frames);
  const float w = profile.width * 0.5f, h = profile.railHeight;
  // Point order decides the facing: right to left faces the driving side, and the rail edges below
  // run so that they face inward.
  SweepEdge(m, {w, 0}, {-w, 0}, frames, along, 1, {});
  if (h > 0) {
    SweepEdge(m, {w, h}, {w, 0}, frames, along, 1, {});
    SweepEdge(m, {-w, 0}, {-w, h}, frames, along, 1, {});
  }
  pw::MeshCollider::Def def;
  def.vertices = std::move(m.positions);
  def.indices = std::move(m.indices);
  return def;
}

}  // namespace purrwagon::field
