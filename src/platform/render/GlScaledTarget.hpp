// The off-screen target the 3D scene is drawn into when it is drawn at less than the window's
// resolution, and the pass that stretches it over the window with filtering (the GUI is drawn
// on top at full resolution afterwards).
#pragma once

#include "platform/render/GlInternal.hpp"

namespace pw::gl {

class ScaledTarget {
 public:
  ScaledTarget(bool es, Log& log);
  ~ScaledTarget();
  ScaledTarget(const ScaledTarget&) = delete;
  bool Ok() const { return program_.Valid(); }

  // Binds a target of width × height pixels for drawing (made or remade when the size
  // changes) and sets the viewport; false (and logged once) when the driver refuses it.
  bool Bind(int width, int height);
  // Draws the target over the whole of the bound framebuffer's viewport.
  void Stretch(Stats& stats);

 private:
  void Release();
  Program program_;
  Log& log_;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0, vao_ = 0;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
};

}  // namespace pw::gl
