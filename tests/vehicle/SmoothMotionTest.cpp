// The car and the play camera move in every drawn frame, whatever the frame rate: the car is
// drawn between its last two physics steps with its wheels on it, and the camera follows it as
// drawn.
#include <cmath>
#include <string>

#include "CarFixture.hpp"
#include "vehicle/DriftCamera.hpp"

namespace purrwagon {
namespace {

class SmoothMotionTest : public testing::CarFixture, public ::testing::WithParamInterface<int> {
 protected:
  float Dt() const { return 1.0f / static_cast<float>(GetParam()); }
  void FrameAtRate() {
    World().Events().Clear();
    World().Frame(Dt());
  }
  pw::Transform& CameraTransform() { return World().Find("Main Camera")->GetTransform(); }
};

// The visible wheel's centre in the car's frame, both as drawn.
pw::Vec3 WheelOnBody(const pw::Transform& car, const pw::Transform& wheel) {
  return car.DrawnRotation().Inverse() * (wheel.DrawnPosition() - car.DrawnPosition());
}

TEST_P(SmoothMotionTest, WhileDrivingTheCarAndTheCameraMoveInEveryFrame) {
  DriftCamera::m_ShowingSideView = false;
  LoadCar();
  for (int i = 0; i < GetParam(); ++i) FrameAtRate();  // a second to settle
  Press(pw::Key::W);
  Press(pw::Key::A);  // a curve, so that the wheels steer and the car leans
  const pw::Transform& car = Car().GetTransform();
  const pw::Transform& wheel = Wheels()[0]->Object().Children()[0]->GetTransform();
  pw::Vec3 drawn = car.DrawnPosition(), cam = CameraTransform().Position();
  pw::Vec3 onBody = WheelOnBody(car, wheel);
  float wobble = 0;
  for (int i = 0; i < 3 * GetParam(); ++i) {
    FrameAtRate();
    const float moved = pw::Distance(car.DrawnPosition(), drawn);
    const float speed = pw::Length(Body().Velocity());
    const float camMoved = pw::Distance(CameraTransform().Position(), cam);
    if (i > GetParam() / 2) {  // under way
      ASSERT_GT(moved, 0.2f * speed * Dt()) << "the drawn car stood, frame " << i;
      ASSERT_GT(camMoved, 0.2f * speed * Dt()) << "the camera stood, frame " << i;
    }
    // The wheel sits on the drawn body: it only moves there with its suspension and steering.
    wobble = std::max(wobble, pw::Distance(WheelOnBody(car, wheel), onBody));
    drawn = car.DrawnPosition();
    cam = CameraTransform().Position();
    onBody = WheelOnBody(car, wheel);
  }
  EXPECT_LT(wobble, 0.01f) << "the wheels jitter on the body";
  EXPECT_GT(pw::Length(Body().Velocity()), 5.0f) << "it got going";
}

// The camera approaches its target by smoothing × frame time each frame; how far it trails the
// car at full throttle barely depends on the frame rate.
TEST_F(SmoothMotionTest, TheChaseCameraTrailsTheCarAlikeAtAnyFrameRate) {
  DriftCamera::m_ShowingSideView = false;
  auto trail = [&](int fps) {
    const float dt = 1.0f / static_cast<float>(fps);
    LoadCar();
    Lift(pw::Key::W);
    for (int i = 0; i < fps; ++i) World().Frame(dt);
    Press(pw::Key::W);
    for (int i = 0; i < 2 * fps; ++i) World().Frame(dt);
    return pw::Distance(CameraTransform().Position(), Car().GetTransform().DrawnPosition());
  };
  const float at60 = trail(60);
  EXPECT_GT(at60, 6.0f) << "it falls behind while the car speeds up";
  for (int fps : {30, 144}) EXPECT_NEAR(trail(fps), at60, 0.1f * at60) << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, SmoothMotionTest, ::testing::Values(60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
}  // namespace purrwagon
