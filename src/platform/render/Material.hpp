// Material: how a mesh's surface is shaded. Plain data shared by reference between renderers
// (changing a material changes every renderer that holds it).
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.hpp"

namespace pw {

struct Material {
  std::string name;
  std::string shader = "Standard";  // the shader it was made from (see FromShader)
  Color color = Color::White();     // multiplies texture and vertex colours; alpha < 1 blends
  std::string texture;              // a texture registry name; empty: none
  Vec2 textureScale{1, 1};          // uv tiling
  bool vertexColors = false;        // multiply by the mesh's vertex colours
  bool unlit = false;               // no lighting, no shadows
  bool fog = true;                  // fades into the camera's fog (when the camera has fog)
  bool doubleSided = false;         // draw back faces too
  // Drawn around the camera as if infinitely far (star domes): follows the camera's position,
  // behind everything, never fogged.
  bool sky = false;
  // Adds its colour to what lies behind instead of covering it (glows, stars): drawn after the
  // opaque surfaces, without writing depth; black adds nothing.
  bool additive = false;
  // Turned to face the camera that draws it, keeping its position and scale: the mesh's x-y
  // plane faces the camera (glow sprites; not for instanced renderers).
  bool faceCamera = false;
  float emission = 0;  // adds the surface colour on top of the lighting (lamps, glowing balls)
  float specular = 0.25f;

  // A material configured for a named shader: "Standard" (lit), "Unlit/Color",
  // "Unlit/Texture", "Unlit/VertexColor", "VertexColor" (lit with vertex colours), "Sky".
  // Unknown names give "Standard".
  static std::shared_ptr<Material> FromShader(const std::string& shader);
  static std::shared_ptr<Material> Make(Color color, const std::string& texture = {});
};

}  // namespace pw
