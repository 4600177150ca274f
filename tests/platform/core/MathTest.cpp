// Rotations: Slerp's path between two of them and the Euler angles' round trip.
#include "platform/core/Math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace pw {
namespace {

// Two rotations are the same when they carry the axes to the same places. (Angle() cannot
// tell rotations closer than about 0.05° apart: acos is flat near 1 in float.)
::testing::AssertionResult SameRotation(Quat a, Quat b, float tolerance = 2e-5f) {
  for (Vec3 axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
    const float off = Distance(a * axis, b * axis);
    if (!(off <= tolerance))
      return ::testing::AssertionFailure() << "the axis (" << axis.x << "," << axis.y << ","
                                           << axis.z << ") lands " << off << " apart";
  }
  return ::testing::AssertionSuccess();
}

float Norm(Quat q) {
  return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

Quat Negated(Quat q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

// From a to b at constant angular speed: after t of the way, t of the angle is behind and
// 1 - t ahead, and the path keeps to the shorter arc whichever sign b's quaternion has.
TEST(SlerpTest, TurnsAtConstantSpeedTheShortWayRound) {
  struct Case {
    const char* what;
    Quat a, b;
    float angle;  // degrees between a and b the short way
  };
  const Case cases[] = {
      {"a quarter turn about up", Quat::Identity(), Quat::AngleAxis(90, Vec3::Up()), 90},
      {"across zero degrees", Quat::AngleAxis(10, Vec3::Up()), Quat::AngleAxis(350, Vec3::Up()),
       20},
      {"b given with the other sign", Quat::Euler(20, 30, 40),
       Negated(Quat::Euler(20, 30, 40) * Quat::AngleAxis(60, Vec3{1, 2, 3})), 60},
      {"nearly opposite", Quat::Identity(), Quat::AngleAxis(179, Vec3::Right()), 179},
      {"two degrees apart", Quat::Euler(5, 80, -20),
       Quat::Euler(5, 80, -20) * Quat::AngleAxis(2, Vec3::Forward()), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(SameRotation(Slerp(c.a, c.b, 0), c.a));
    EXPECT_TRUE(SameRotation(Slerp(c.a, c.b, 1), c.b));
    for (float t : {0.25f, 0.5f, 0.9f}) {
      const Quat q = Slerp(c.a, c.b, t);
      EXPECT_NEAR(Norm(q), 1, 1e-5f);
      // The way there is one turn about a fixed axis: t of it from a is where Slerp is.
      const Quat step = c.b * c.a.Inverse();
      const float half = std::acos(std::clamp(std::fabs(step.w), 0.0f, 1.0f));
      const Vec3 axis = Normalized(Vec3{step.x, step.y, step.z} * (step.w < 0 ? -1.0f : 1.0f));
      EXPECT_NEAR(2 * half * kRadToDeg, c.angle, 1e-2f);
      const Quat expected = Quat::AngleAxis(t * c.angle, axis) * c.a;
      EXPECT_TRUE(SameRotation(q, expected, 1e-4f)) << "t = " << t;
    }
  }
}

// Rotations closer than Slerp's arc can resolve, down to equal ones, still give unit
// quaternions between the two, never NaN.
TEST(SlerpTest, NearlyParallelRotationsStayFiniteAndBetween) {
  const Quat a = Quat::Euler(30, 60, 90);
  for (float degrees : {1e-1f, 1e-3f, 1e-5f, 0.0f}) {
    const Quat b = a * Quat::AngleAxis(degrees, Vec3::Up());
    for (Quat other : {b, Negated(b)}) {
      const Quat q = Slerp(a, other, 0.5f);
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                  std::isfinite(q.w))
          << degrees;
      EXPECT_NEAR(Norm(q), 1, 1e-6f) << degrees;
      EXPECT_TRUE(SameRotation(q, a * Quat::AngleAxis(degrees / 2, Vec3::Up()))) << degrees;
    }
  }
}

// EulerAngles() undoes Euler(): the angles come back (in 0 … 360) for pitches short of
// straight up or down, and the same rotation comes back for any pitch, including pitches at
// and next to ±90°, where yaw and roll turn about the same axis.
TEST(EulerTest, AnglesComeBackAsTheSameRotation) {
  struct Case {
    float x, y, z;
  };
  const Case cases[] = {
      {0, 0, 0},         {30, 45, 60},         {-30, 200, 10}, {10, -170, -100}, {0, 180, 0},
      {-45, 359, 181},   {89, 30, 40},         {-89, 30, 40},  {89.9f, 30, 40},  {89.99f, 30, 40},
      {89.999f, 30, 40}, {-89.999f, 120, -60}, {90, 30, 40},   {-90, 30, 40},    {90, 0, 0},
      {-90, 270, 90},    {90.001f, 10, 20},    {120, 10, 20},  {180, 0, 0},      {-150, 45, 45},
  };
  auto wrapped = [](float d) { return std::fmod(std::fmod(d, 360.0f) + 360.0f, 360.0f); };
  auto angleGap = [&](float a, float b) {
    const float d = wrapped(a - b);
    return std::min(d, 360 - d);
  };
  for (const auto& c : cases) {
    const Quat q = Quat::Euler(c.x, c.y, c.z);
    const Vec3 e = q.EulerAngles();
    const std::string where = "Euler(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
                              std::to_string(c.z) + ") came back as (" + std::to_string(e.x) +
                              ", " + std::to_string(e.y) + ", " + std::to_string(e.z) + ")";
    ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z)) << where;
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0) << where;
      EXPECT_LT(a, 360) << where;
    }
    EXPECT_TRUE(SameRotation(Quat::Euler(e.x, e.y, e.z), q, 1e-4f)) << where;
    if (std::fabs(c.x) < 89.5f) {
      EXPECT_LT(angleGap(e.x, c.x), 1e-3f) << where;
      EXPECT_LT(angleGap(e.y, c.y), 1e-3f) << where;
      EXPECT_LT(angleGap(e.z, c.z), 1e-3f) << where;
    }
  }
  // Straight up or down, the whole turn about the one axis left is taken as yaw.
  const std::pair<Vec3, float> locked[] = {{Quat::Euler(90, 30, 40).EulerAngles(), 30 - 40},
                                           {Quat::Euler(-90, 30, 40).EulerAngles(), 30 + 40}};
  for (const auto& [e, yaw] : locked) {
    EXPECT_LT(angleGap(e.y, yaw), 1e-3f) << e.y;
    EXPECT_LT(angleGap(e.z, 0), 1e-3f) << e.z;
  }
}

}  // namespace
}  // namespace pw
