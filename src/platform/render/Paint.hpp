// A tiny anti-aliased painter for procedural pictures: shapes as signed distance functions
// (pixels, negative inside) filled over an Image.
#pragma once

#include <functional>

#include "platform/render/Image.hpp"

namespace pw::paint {

using Sdf = std::function<float(float x, float y)>;
using Shade = std::function<Color(float x, float y)>;

// Fills the shape with a colour, `soft` pixels of anti-aliasing (or blur) at its edge.
void Fill(Image& img, const Sdf& shape, Color color, float soft = 1.0f);
void Fill(Image& img, const Sdf& shape, const Shade& shade, float soft = 1.0f);

Sdf Circle(float cx, float cy, float r);
Sdf RoundRect(float cx, float cy, float halfW, float halfH, float radius);
Sdf Segment(float ax, float ay, float bx, float by, float halfWidth);
Sdf Triangle(Vec2 a, Vec2 b, Vec2 c);
// The outline of a shape, `halfWidth` either side of its edge.
Sdf Outline(Sdf shape, float halfWidth);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// The shape seen through a transform of its coordinates (rotation about a centre, mirroring).
Sdf Rotate(Sdf shape, float cx, float cy, float degrees);
Sdf MirrorX(Sdf shape, float width);

}  // namespace pw::paint
