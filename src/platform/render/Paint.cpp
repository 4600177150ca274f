/*
 * Builds shapes as closures that return a signed distance, and paints them by sampling that
 * distance at each pixel. The combinators wrap other closures: some change the distance that comes
 * back, others change the point before passing it on. Nothing is evaluated until Fill runs, so a
 * nested shape costs its whole chain of calls per pixel.
 */
#include "platform/render/Paint.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pw::paint {

void Fill(Image& img, const Sdf& shape, const Shade& shade, float soft) {
  soft = std::max(soft, 1e-3f);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // Coverage falls linearly across a band centred on the edge: with soft 1, distances -0.5, 0
      // and 0.5 give 1, 0.5 and 0. The minimum on soft keeps the division finite.
      float cover = std::clamp(0.5f - shape(px, py) / soft, 0.0f, 1.0f);
      if (cover > 0) img.Blend(x, y, shade(px, py), cover);
    }
}

void Fill(Image& img, const Sdf& shape, Color color, float soft) {
  Fill(
      img, shape, [color](float, float) { return color; }, soft);
}

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf RoundRect(float cx, float cy, float halfW, float halfH, float radius) {
  radius = std::min({radius, halfW, halfH});
  return [=](float x, float y) {
    // Measured from the centre of the nearest corner's arc. For halves 10 and 5 with radius 2, the
    // middle gives -8 and -3, hence 0 - 3 - 2 = -5, the distance to the nearer side.
    float qx = std::fabs(x - cx) - halfW + radius, qy = std::fabs(y - cy) - halfH + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Sdf Segment(float ax, float ay, float bx, float by, float halfWidth) {
  return [=](float x, float y) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // A segment of zero length takes its start point, which makes it a disc.
    float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
  };
}

Sdf Triangle(Vec2 a, Vec2 b, Vec2 c) {
  return [=](float x, float y) {
    Vec2 p{x, y};
    Vec2 v[3] = {a, b, c};
    float d = 1e9f, s = 0;
    int inside = 0;
    for (int i = 0; i < 3; ++i) {
      Vec2 e0 = v[i], e1 = v[(i + 1) % 3];
      float ex = e1.x - e0.x, ey = e1.y - e0.y, wx = p.x - e0.x, wy = p.y - e0.y;
      float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
      float cross = ex * wy - ey * wx;
      // Counts which side of each edge the point is on; three equal signs mean inside, so either
      // winding works.
      inside += cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    }
    s = (inside == 3 || inside == -3) ? -1.0f : 1.0f;
    return s * d;
  };
}

// A circle of radius 10 with halfWidth 2 becomes a ring from radius 8 to 12.
Sdf Outline(Sdf shape, float halfWidth) {
  return [shape = std::move(shape), halfWidth](float x, float y) {
    return std::fabs(shape(x, y)) - halfWidth;
  };
}

Sdf Union(Sdf a, Sdf b) {
  return
      [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    return std::max(a(x, y), -b(x, y));
  };
}

Sdf Rotate(Sdf shape, float cx, float cy, float degrees) {
  // The sample point is turned backwards so that the shape turns forwards, from +x towards +y. The
  // sine and cosine are computed once here, not per pixel.
  float r = -degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return [shape = std::move(shape), cx, cy, c, s](float x, float y) {
    float dx = x - cx, dy = y - cy;
    return shape(cx + dx * c - dy * s, cy + dx * s + dy * c);
  };
}

Sdf MirrorX(Sdf shape, float width) {
  return [shape = std::move(shape), width](float x, float y) { return shape(width - x, y); };
}

}  // namespace pw::paint
