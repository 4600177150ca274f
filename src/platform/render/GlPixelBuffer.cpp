// Reading a pixel buffer back by mapping it: the driver hands over its memory, no copy.
#include "platform/render/GlInternal.hpp"

namespace pw::gl {

bool ReadPixelBuffer(GLuint pbo, size_t bytes, const std::function<void(const uint8_t*)>& use) {
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
  const auto* pixels = static_cast<const uint8_t*>(
      glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT));
  if (pixels) {
    use(pixels);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return pixels != nullptr;
}

}  // namespace pw::gl
