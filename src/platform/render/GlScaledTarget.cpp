/*
 * Keeps one off-screen colour and depth target and later draws its colour texture over another
 * framebuffer. Bind leaves the target bound for the scene. The caller then binds the destination,
 * sets its viewport and calls Stretch, which samples the texture with linear filtering. The GL
 * objects are remade when the size changes and freed with the object, so the context has to be
 * current at both times.
 */
#include "platform/render/GlScaledTarget.hpp"

#include <string>

#include "platform/core/Log.hpp"
#include "platform/render/GlShaders.hpp"

namespace pw::gl {

ScaledTarget::ScaledTarget(bool es, Log& log) : log_(log) {
  program_.Build(shaders::kStretchVertex, shaders::kStretchFragment, es, log, "stretch");
  glGenVertexArrays(1, &vao_);  // the pass makes its triangle from the vertex number
}

ScaledTarget::~ScaledTarget() {
  Release();
  glDeleteVertexArrays(1, &vao_);
}

void ScaledTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

// Once the driver has refused a target, no other size is tried, which is why the warning appears
// once. The new size is recorded only after the completeness check.
bool ScaledTarget::Bind(int width, int height) {
  if (failed_) return false;
  if (width != width_ || height != height_) {
    Release();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log_.Warning("render scale: off-screen target of " + std::to_string(width) + "x" +
                   std::to_string(height) + " unavailable; drawing at full resolution");
      Release();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      failed_ = true;
      return false;
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width, height);
  return true;
}

// Leaves depth testing, culling and blending off for the next pass to set, but turns depth writes
// back on, because a later depth clear obeys that mask.
void ScaledTarget::Stretch(Stats& stats) {
  program_.Use();
  glUniform1i(program_.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
  ++stats.triangles;
}

}  // namespace pw::gl
