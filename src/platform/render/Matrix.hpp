// Mat4: a column-major 4×4 matrix for model, view and projection transforms (the layout GL
// expects, so `m` can be handed to a uniform as is).
#pragma once

#include "platform/core/Math.hpp"

namespace pw {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  static Mat4 Identity() { return {}; }
  float& At(int row, int col) { return m[col * 4 + row]; }
  float At(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
        r.At(row, c) = s;
      }
    return r;
  }
  Vec3 TransformPoint(Vec3 p) const {
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    Vec3 r{At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
           At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
           At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
    return w != 0 && w != 1 ? r / w : r;
  }
  Vec3 TransformDirection(Vec3 d) const {
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
            At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
  }

  // The inverse of an invertible matrix (identity for a singular one).
  Mat4 Inverse() const;
  float Determinant3() const {  // of the upper-left 3 × 3 (negative: the transform mirrors)
    return At(0, 0) * (At(1, 1) * At(2, 2) - At(1, 2) * At(2, 1)) -
           At(0, 1) * (At(1, 0) * At(2, 2) - At(1, 2) * At(2, 0)) +
           At(0, 2) * (At(1, 0) * At(2, 1) - At(1, 1) * At(2, 0));
  }

  // Translation × rotation × scale.
  static Mat4 Trs(Vec3 t, Quat q, Vec3 s) {
    Vec3 cx = q * Vec3{s.x, 0, 0}, cy = q * Vec3{0, s.y, 0}, cz = q * Vec3{0, 0, s.z};
    Mat4 r;
    r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z;
    r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z;
    r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
  }
  // GL clip space from GL eye space (x right, y up, looking down -z); vertical fov in degrees.
  static Mat4 Perspective(float fovDeg, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovDeg * kDegToRad * 0.5f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (farZ + nearZ) / (nearZ - farZ);
    r.m[11] = -1;
    r.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    r.m[15] = 0;
    return r;
  }
  // Maps x in [l, r] and y in [b, t] to clip space (depth unused).
  static Mat4 Ortho(float l, float r, float b, float t) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -1;
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    return o;
  }
};

}  // namespace pw
