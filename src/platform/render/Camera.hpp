// Camera: a view of the scene from its object's transform, looking along the object's forward
// (+z) with its up (+y). The renderer draws cameras in order of depth (lowest first).
#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Layers.hpp"
#include "platform/render/Matrix.hpp"

namespace pw {

class Camera final : public Component {
 public:
  enum class ClearMode {
    SolidColor,  // clear colour and depth: background colour
    DepthOnly,   // clear depth only, keep the colours drawn by cameras before it
    Nothing,     // clear nothing
  };

  ClearMode clearMode = ClearMode::SolidColor;
  Color backgroundColor{0.05f, 0.06f, 0.12f, 1};
  float depth = 0;                     // draw order: lower depths draw first
  uint32_t cullingMask = kEverything;  // bit n set: objects on layer n are drawn
  float fieldOfView = 60;              // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool enabled = true;

  // Linear distance fog towards fogColor between fogStart and fogEnd (world units).
  bool fog = false;
  Color fogColor{0.05f, 0.06f, 0.12f, 1};
  float fogStart = 40;
  float fogEnd = 160;

  bool Sees(int layer) const { return MaskHas(cullingMask, layer); }
  // World space → GL eye space (x right, y up, looking down -z), from the pose as drawn.
  Mat4 ViewMatrix() const;
  // GL eye space → clip space for a viewport of that aspect ratio (width / height).
  Mat4 ProjectionMatrix(float aspect) const;
};

}  // namespace pw
