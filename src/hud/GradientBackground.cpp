/*
 * Builds the second camera and the quad once, at creation; the colours are copied into the mesh,
 * so changing the fields later does not alter the picture. Without a camera on the same object it
 * logs an error and creates nothing.
 */
#include "hud/GradientBackground.hpp"

#include <algorithm>
#include <memory>

#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void GradientBackground::OnCreate() {
  // Keeps the shift below within the 32 bits of the mask; layer 7 gives the bit 128.
  gradientLayer = std::clamp(gradientLayer, 0, 31);
  auto* camera = Object().Get<pw::Camera>();
  if (!camera) {
    World().Log().Error("Must attach GradientBackground script to the camera");
    return;
  }
  const uint32_t bit = 1u << static_cast<uint32_t>(gradientLayer);
  camera->clearMode = pw::Camera::ClearMode::DepthOnly;
  // Otherwise this camera would also draw the quad, as an object standing in the scene.
  camera->cullingMask &= ~bit;

  pw::SceneObject& gradientCam = World().CreateObject("Gradient Cam");
  auto& cam = gradientCam.Add<pw::Camera>();
  // The lower depth draws first, so the scene lands on top of the gradient.
  cam.depth = camera->depth - 1;
  cam.cullingMask = bit;

  // Half-height 0.577 at distance 1 spans just under the default 60° field of view; the
  // half-width of 100 covers any aspect ratio.
  auto mesh = std::make_shared<pw::Mesh>();
  mesh->positions = {{-100, 0.577f, 1}, {100, 0.577f, 1}, {-100, -0.577f, 1}, {100, -0.577f, 1}};
  mesh->colors = {topColor, topColor, bottomColor, bottomColor};
  // Two triangles sharing the edge from vertex 1 to 2, wound the same way so that both face the
  // same side.
  mesh->indices = {0, 1, 2, 1, 3, 2};
  auto material = pw::Material::FromShader(shader);

  pw::SceneObject& plane = World().CreateObject("Gradient Plane");
  plane.Add<pw::MeshRenderer>(mesh, material);
  plane.SetLayer(gradientLayer);
}

}  // namespace purrwagon
