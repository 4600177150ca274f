// Mesh: triangle geometry with optional normals, vertex colours and texture coordinates.
// Plain data: headless runs build and inspect meshes without a GL context; the renderer uploads
// a mesh when it first draws it and again after Touch().
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"

namespace pw {

struct Bounds {
  Vec3 min, max;
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  // Per-vertex arrays; normals, colours and uvs are either empty or as long as positions.
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;  // empty: white
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from the front

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Area-weighted smooth normals from the triangles.
  void RecalculateNormals();
  Bounds GetBounds() const;
  // Fills the colours with one value (sizing the array to the vertices).
  void SetColor(Color c);
  // Appends another mesh moved by `offset` (colours and uvs padded as needed).
  void Append(const Mesh& other, Vec3 offset = {});

  // Unique for the life of the process; the renderer's cache key.
  uint64_t Id() const { return id_; }
  // Bumped by Touch(): tells the renderer to upload the arrays again after an edit.
  uint64_t Version() const { return version_; }
  void Touch() { ++version_; }

 private:
  uint64_t id_;
  uint64_t version_ = 0;
};

}  // namespace pw
