#include "platform/core/Math.hpp"

#include <algorithm>

namespace pw {

namespace {

// Below this cosine of the pitch, yaw and roll are too close to one axis to tell apart.
constexpr float kGimbalLockCos = 1e-5f;

// An angle in degrees into 0 … 360: -1e-6 becomes 0, not 360 (which rounds to 360 in float).
float WrapDegrees(float d) {
  if (d >= 0) return d;
  const float w = d + 360.0f;
  return w < 360.0f ? w : 0.0f;
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 a = Normalized(axis);
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) *
         AngleAxis(zDeg, Vec3::Forward());
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 q{x, y, z};
  Vec3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalized(forward);
  if (Length(f) < 0.5f) return Identity();
  Vec3 r = Normalized(Cross(up, f));
  if (Length(r) < 0.5f) r = Normalized(Cross(Vec3::Right(), f));  // up parallel to forward
  if (Length(r) < 0.5f) r = Vec3::Right();
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix; convert it to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz. Pitch and yaw are read from the entries of R that
  // carry them, and roll is what is left once they are undone.
  const float m12 = 2.0f * (y * z - w * x);                                       // -sin x
  const float m02 = 2.0f * (x * z + w * y), m22 = 1.0f - 2.0f * (x * x + y * y);  // y, × cos x
  const float cosX = std::hypot(m02, m22);
  // atan2 rather than asin: asin loses the pitch's precision next to ±90°.
  const float pitch = std::atan2(-m12, cosX) * kRadToDeg;
  float yaw = std::atan2(m02, m22) * kRadToDeg;
  if (cosX < kGimbalLockCos) {
    // Pitched straight up or down, yaw and roll turn about one axis and m02, m22 are rounding
    // noise: all of the turn is taken as yaw, read from R's first row.
    const float m00 = 1.0f - 2.0f * (y * y + z * z), m01 = 2.0f * (x * y - w * z);
    yaw = std::atan2(m12 < 0 ? m01 : -m01, m00) * kRadToDeg;
  }
  // The rest is a turn about forward, whatever rounding the yaw took on.
  Quat roll = (AngleAxis(yaw, Vec3::Up()) * AngleAxis(pitch, Vec3::Right())).Inverse() * *this;
  if (roll.w < 0) roll = {-roll.x, -roll.y, -roll.z, -roll.w};
  const float rollDegrees = 2.0f * std::atan2(roll.z, roll.w) * kRadToDeg;
  return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(rollDegrees)};
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float ka, kb;
  if (d > 0.9995f) {
    ka = 1 - t;
    kb = t;
  } else {
    float th = std::acos(d);
    float s = std::sin(th);
    ka = std::sin((1 - t) * th) / s;
    kb = std::sin(t * th) / s;
  }
  Quat q{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

}  // namespace pw
