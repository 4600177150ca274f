/*
 * Builds shared materials, either by turning a shader name into drawing flags or from a colour and
 * texture name over the defaults.
 */
#include "platform/render/Material.hpp"

namespace pw {

std::shared_ptr<Material> Material::FromShader(const std::string& shader) {
  auto m = std::make_shared<Material>();
  m->shader = shader;
  if (shader == "Unlit/Color" || shader == "Unlit/Texture") {
    m->unlit = true;
  } else if (shader == "Unlit/VertexColor") {
    m->unlit = true;
    m->vertexColors = true;
  } else if (shader == "VertexColor") {
    m->vertexColors = true;
  } else if (shader == "Sky") {
    m->unlit = m->vertexColors = m->sky = true;
    m->fog = false;
  } else {
    // Any other name is replaced by Standard, so the requested one is lost and the flags stay at
    // their defaults.
    m->shader = "Standard";
  }
  return m;
}

std::shared_ptr<Material> Material::Make(Color color, const std::string& texture) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->texture = texture;
  return m;
}

}  // namespace pw
