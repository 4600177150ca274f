// MeshRenderer: draws a mesh with a material at its object's world transform, in the cameras
// whose culling mask holds the object's layer.
#pragma once

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace pw {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
      : mesh(std::move(mesh_)), material(std::move(material_)) {}

  std::shared_ptr<Mesh> mesh;          // shared: many balls hold one mesh
  std::shared_ptr<Material> material;  // null: plain white, lit
  bool enabled = true;                 // false: not drawn (the object lives on)
  // Renderers with the same mesh and material and this hint are drawn in one instanced call
  // (the dozens of balls).
  bool instanced = false;
  // Optional: a coarser stand-in for `mesh`, drawn (and shadowed on) instead of it by a camera
  // farther than `distantBeyond` from the mesh's bounds. It should cover what `mesh` covers.
  std::shared_ptr<Mesh> distantMesh;
  float distantBeyond = 0;
};

}  // namespace pw
