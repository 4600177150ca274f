// Reading a pixel buffer back in the browser: WebGL 2 cannot map a buffer for reading, but
// copies one out (getBufferSubData). The browser's window reads its screenshots back at once
// (SdlWindow::Config::readBackLater), so this serves only a caller that asks for it.
#include <vector>

#include "platform/render/GlInternal.hpp"

namespace pw::gl {

bool ReadPixelBuffer(GLuint pbo, size_t bytes, const std::function<void(const uint8_t*)>& use) {
  std::vector<uint8_t> pixels(bytes);
  while (glGetError() != GL_NO_ERROR) {
  }  // only this copy's errors count below
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
  glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pixels.data());
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  const bool ok = glGetError() == GL_NO_ERROR;
  if (ok) use(pixels.data());
  return ok;
}

}  // namespace pw::gl
