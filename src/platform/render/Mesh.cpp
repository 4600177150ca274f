/*
 * Gives meshes their identity and edits or measures their vertex arrays. Both constructors draw a
 * fresh id from one atomic counter, while assignment and the other edits here keep the id and end
 * in Touch(), so a cache keyed by id sees a new version. Code writing the public arrays directly
 * must call Touch() itself.
 */
#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <atomic>

namespace pw {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId++) {}

Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      uvs(other.uvs),
      indices(other.indices),
      id_(nextMeshId++) {}

Mesh& Mesh::operator=(const Mesh& other) {
  positions = other.positions;
  normals = other.normals;
  colors = other.colors;
  uvs = other.uvs;
  indices = other.indices;
  Touch();
  return *this;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3{});
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Left unnormalised: its length is twice the triangle's area, which gives larger triangles
    // more weight in the sum.
    Vec3 n = Cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // Vertices in no triangle, or only in degenerate ones, have a near-zero sum and get straight up.
  for (auto& n : normals) n = Length(n) > 1e-12f ? Normalized(n) : Vec3::Up();
  Touch();
}

Bounds Mesh::GetBounds() const {
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const auto& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

void Mesh::SetColor(Color c) {
  colors.assign(positions.size(), c);
  Touch();
}

void Mesh::Append(const Mesh& other, Vec3 offset) {
  auto base = static_cast<uint32_t>(positions.size());
  size_t n = positions.size();
  bool wantColors = !colors.empty() || !other.colors.empty();
  bool wantUvs = !uvs.empty() || !other.uvs.empty();
  bool wantNormals = !normals.empty() || !other.normals.empty();
  // Existing vertices are padded before positions grow, so the other mesh's values start at index
  // n.
  if (wantColors) colors.resize(n, Color::White());
  if (wantUvs) uvs.resize(n);
  if (wantNormals) normals.resize(n, Vec3::Up());
  for (const auto& p : other.positions) positions.push_back(p + offset);
  // Runs after positions have grown, so an absent source array is filled to the new total.
  auto pad = [&](auto& dst, const auto& src, auto fill) {
    if (src.empty())
      dst.resize(positions.size(), fill);
    else
      dst.insert(dst.end(), src.begin(), src.end());
  };
  if (wantColors) pad(colors, other.colors, Color::White());
  if (wantUvs) pad(uvs, other.uvs, Vec2{});
  if (wantNormals) pad(normals, other.normals, Vec3::Up());
  // With 4 vertices already here, the other mesh's index 2 becomes 6.
  for (auto i : other.indices) indices.push_back(base + i);
  Touch();
}

}  // namespace pw
