/*
 * Copies a triangle mesh into flat arrays and builds a static Bullet mesh shape over them.
 * BuildShape checks the indices first, then fills the arrays, the mesh interface, the shape and
 * the edge map in that order, since each refers to the one before.
 */
#include "platform/physics/MeshCollider.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/detail/State.hpp"
#include "platform/world/World.hpp"

namespace pw {

MeshCollider::MeshCollider(Def def) : Collider(def.center, def.isTrigger), def_(std::move(def)) {}

bool MeshCollider::BuildShape(physics_detail::ShapeData& out) const {
  const size_t n = def_.vertices.size();
  // Six indices pass as two triangles, seven fail; the loop below relies on this when it reads t +
  // 1 and t + 2.
  bool valid = !def_.indices.empty() && def_.indices.size() % 3 == 0;
  for (uint32_t i : def_.indices) valid = valid && i < n;
  if (!valid) {
    World().Log().Error("MeshCollider on " + Object().Name() +
                        ": needs whole triangles with indices inside the vertex list");
    return false;
  }
  // Bullet reads the arrays in place: they live in `out` as long as the shape.
  out.vertices.reserve(n * 3);
  for (Vec3 v : def_.vertices) out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
  out.indices.reserve(def_.indices.size());
  for (size_t t = 0; t < def_.indices.size(); t += 3) {
    uint32_t a = def_.indices[t], b = def_.indices[t + 1], c = def_.indices[t + 2];
    // Swapping two corners reverses the facing: (0, 1, 2) becomes (0, 2, 1).
    if (def_.flipWinding) std::swap(b, c);
    out.indices.insert(out.indices.end(),
                       {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(out.indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(n);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  out.mesh = std::make_unique<btTriangleIndexVertexArray>();
  out.mesh->addIndexedMesh(part, PHY_INTEGER);
  // The shape keeps a plain pointer to the mesh interface, so `out.mesh` has to outlive it. The
  // flags ask for quantized bounds and for the tree to be built now.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true, true);
  auto edges = std::make_shared<btTriangleInfoMap>();
  // Runs to completion here, so a large mesh holds up the caller.
  btGenerateInternalEdgeInfo(shape.get(), edges.get());
  out.edges = std::move(edges);
  out.shape = std::move(shape);
  out.concave = true;
  return true;
}

}  // namespace pw
