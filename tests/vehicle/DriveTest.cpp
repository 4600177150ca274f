// The drive step in both input modes, the driver's buttons and their canvases.
#include <string>

#include "CarFixture.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "vehicle/DriftCamera.hpp"
#include "vehicle/SimpleCarController.hpp"

namespace purrwagon {
namespace {

// Feeds held keys, handler calls or simulated touches into a loaded car scene, advances it by
// frames or physics steps, and compares torque, steer angle, drag, wheel models and canvases with
// what the input should give. Two static integers, the horizontal and vertical button state, link
// the buttons to the drive step; handlers write them and the step reads them in touch mode. The
// start hook run by the first frame zeroes both and picks the canvas, so tests that write the
// state for a step do so after that frame. The helpers below aim touches at the canvas on show and
// check a whole drive state at once.
class DriveTest : public testing::CarFixture {
 protected:
  // Motor and steering are fractions of the car's own maxima, so the checks hold whatever the
  // tuning; drag is the plain value. Exact comparison works because the fractions passed are -1, 0
  // or 1.
  void ExpectDrive(float motor, float steering, float drag) {
    const SimpleCarController2& d = Drive();
    EXPECT_EQ(d.motor, motor * d.maxMotorTorque);
    EXPECT_EQ(d.steering, steering * d.maxSteeringAngle);
    EXPECT_EQ(Body().Drag(), drag);
    for (const AxleInfo& a : d.axleInfos)
      for (pw::PhysicsWheel* w : {a.leftWheel, a.rightWheel}) {
        // An axle with its flag off must read exactly 0: with motor at full, a steering-only axle
        // still shows no torque.
        EXPECT_EQ(w->MotorTorque(), a.motor ? d.motor : 0.0f);
        EXPECT_EQ(w->SteerAngle(), a.steering ? d.steering : 0.0f);
      }
  }
  // A press or a release of the named button of the canvas on show, by a touch at its middle.
  void Touch(const std::string& button, bool down, int id = 3) {
    // The left canvas is asked first, so it is the one touched if both are active, and the right
    // one is the fallback.
    pw::SceneObject* canvas = Controls().CanvasButtonsLeftHanded->ActiveSelf()
                                  ? Controls().CanvasButtonsLeftHanded
                                  : Controls().CanvasButtonsRightHanded;
    auto* c = canvas->Get<pw::ButtonCanvas>();
    for (auto& b : c->Buttons())
      if (b.name == button) {
        // The rectangle is worked out from the current screen size at each call, so the touch
        // lands mid-button at any size: x 100 and width 40 give 120.
        pw::Rect r = c->ScreenRect(b, World().ScreenWidth(), World().ScreenHeight());
        float x = r.x + r.width / 2, y = r.y + r.height / 2;
        // The id tells fingers apart, so a release needs the id of its press, and two buttons held
        // together need two ids.
        down ? World().Input().TouchDown(id, x, y) : World().Input().TouchUp(id, x, y);
        return;
      }
    // This ends only the helper; the calling test runs on, already marked as failed.
    FAIL() << "no button " << button;
  }
};

// One row of input and the drive state it must lead to. Both kinds of input can be set in one row,
// which lets a row prove that a mode ignores the other's input.
struct DriveCase {
  const char* name;
  bool touchMode;
  pw::Key keyA, keyB;     // held keys (Unknown: none)
  int buttonH, buttonV;   // button state written by the handlers
  float motor, steering;  // expected, as fractions of the maxima
  float drag;
};

class DriveStepTest : public DriveTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveStepTest, InputBecomesTorqueSteerAndDrag) {
  const DriveCase& c = GetParam();
  LoadCar(c.touchMode);
  Frame();  // start hooks
  if (c.keyA != pw::Key::Unknown) Press(c.keyA);
  if (c.keyB != pw::Key::Unknown) Press(c.keyB);
  Frame();
  // Written after the last frame and right before the steps, because the start hook in the first
  // frame would wipe them.
  TouchControls::TouchInputHorizontal = c.buttonH;
  TouchControls::TouchInputVertical = c.buttonV;
  Steps(2);
  ExpectDrive(c.motor, c.steering, c.drag);
}

using K = pw::Key;
// Drag follows the motor alone: 0 while driving either way, 2 while coasting, even when steering
// is held. The two "Ignore" rows give input of the wrong mode and expect a coasting car.
INSTANTIATE_TEST_SUITE_P(
    Modes, DriveStepTest,
    ::testing::Values(
        DriveCase{"KeysForward", false, K::W, K::Unknown, 0, 0, 1, 0, 0},
        DriveCase{"KeysBackRight", false, K::S, K::D, 0, 0, -1, 1, 0},
        DriveCase{"KeysSteerOnlyCoasts", false, K::A, K::Unknown, 0, 0, 0, -1, 2},
        DriveCase{"KeysIgnoreButtons", false, K::Unknown, K::Unknown, -1, 1, 0, 0, 2},
        DriveCase{"ButtonsBackward", true, K::Unknown, K::Unknown, 0, -1, -1, 0, 0},
        DriveCase{"ButtonsForwardLeft", true, K::Unknown, K::Unknown, -1, 1, 1, -1, 0},
        DriveCase{"ButtonsSteerOnlyCoasts", true, K::Unknown, K::Unknown, 1, 0, 0, 1, 2},
        DriveCase{"ButtonsIgnoreKeys", true, K::Up, K::Right, 0, 0, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveTest, SwitchingModeTakesEffectAtTheNextStep) {
  LoadCar(false);
  Frame();
  Press(pw::Key::W);
  Steps(1);
  ExpectDrive(1, 0, 0);
  // W stays down across the switch, so a step that still read the keys would keep full torque and
  // fail the next check.
  Controls().KeyboardControls = false;  // no button held
  Steps(1);
  ExpectDrive(0, 0, 2);
}

TEST_F(DriveTest, AnEmptyAxleListStillSetsTorqueSteerAndDrag) {
  LoadCar(true);
  Drive().axleInfos.clear();
  Frame();
  TouchControls::TouchInputVertical = -1;
  TouchControls::TouchInputHorizontal = 1;
  Steps(1);
  // With no axles, a loop over the wheels would check nothing, so the controller's own fields are
  // compared directly.
  EXPECT_EQ(Drive().motor, -Drive().maxMotorTorque);
  EXPECT_EQ(Drive().steering, Drive().maxSteeringAngle);
  EXPECT_EQ(Body().Drag(), 0);
}

// Whatever its flags, every axle's wheel models follow the wheels; a wheel without a model is
// passed over.
TEST_F(DriveTest, WheelModelsFollowTheirWheelsOnEveryAxle) {
  LoadCar();
  std::vector<pw::PhysicsWheel*> wheels = Wheels();
  // Clearing both flags shows that placing the models does not hang on an axle driving or
  // steering; it also makes 0 the expected torque below.
  for (AxleInfo& a : Drive().axleInfos) a.motor = a.steering = false;
  pw::SceneObject* bare = wheels[3]->Object().Children()[0];
  bare->SetParent(nullptr);  // wheel 3 now has no model
  // Read after the detachment, so the comparison at the end holds even if losing the parent moved
  // the model.
  const pw::Vec3 bareAt = bare->GetTransform().Position();
  Steps(60);
  // Stops before index 3, whose wheel has no child left to look up.
  for (size_t i = 0; i < 3; ++i) {
    pw::Vec3 p;
    pw::Quat q;
    wheels[i]->GetWorldPose(p, q);
    const pw::Transform& model = wheels[i]->Object().Children()[0]->GetTransform();
    EXPECT_LT(pw::Distance(model.Position(), p), 1e-3f) << i;
    EXPECT_LT(pw::Angle(model.Rotation(), q), 0.1f) << i;
    EXPECT_EQ(wheels[i]->MotorTorque(), 0);
  }
  EXPECT_EQ(bare->GetTransform().Position(), bareAt);
}

// The first controller: smoothed keyboard axes only, and nothing but torque and steer.
TEST_F(DriveTest, TheKeyboardOnlyControllerRampsWithTheSmoothedAxes) {
  LoadCar();
  pw::SceneObject& cart = World().CreateObject("Cart");
  cart.GetTransform().SetPosition({30, 50, 30});
  auto& rb = cart.Add<pw::RigidBody>(pw::RigidBody::Def{.mass = 100, .drag = 0.5f});
  pw::PhysicsWheel* w[2];
  for (int i = 0; i < 2; ++i) w[i] = &World().CreateObject("Wheel", &cart).Add<pw::PhysicsWheel>();
  auto& drive = cart.Add<SimpleCarController>();
  // Both entries share the same two wheels, one entry driving and the other steering. Torque and
  // steer must both survive on each wheel, so an entry with a flag off has to leave that value
  // alone instead of writing 0.
  drive.axleInfos = {{w[0], w[1], true, false}, {w[0], w[1], false, true}};
  drive.maxMotorTorque = 400;
  drive.maxSteeringAngle = 30;
  Frame();
  Press(pw::Key::W);
  Press(pw::Key::A);
  Steps(5);  // about 0.1 s: the axes have moved about 3 × 0.1 of the way
  // W and A go down together, so both axes ramp by the same amount and this one reading serves for
  // both. At 0.3 the torque is 120 and the steer angle -9.
  const float axis = World().Input().GetAxis("Vertical");
  EXPECT_GT(axis, 0.2f);
  EXPECT_LT(axis, 0.4f);
  EXPECT_NEAR(w[0]->MotorTorque(), 400 * axis, 1e-3f);
  EXPECT_NEAR(w[1]->SteerAngle(), -30 * axis, 1e-3f);
  EXPECT_EQ(rb.Drag(), 0.5f) << "this controller leaves the drag alone";
  Frames(30);
  // After the extra frames the axes have reached their ends, so the full values are compared
  // exactly.
  EXPECT_EQ(w[1]->MotorTorque(), 400);
  EXPECT_EQ(w[0]->SteerAngle(), -30);
}

// [SECTION] the buttons

TEST_F(DriveTest, ButtonHandlersWriteTheirStateAndTheLastEventWins) {
  LoadCar(true);
  Frame();
  TouchControls& t = Controls();
  // The handlers are called directly, without touches. Each direction is one integer and not a set
  // of held buttons, which is why the order of events decides the result.
  t.ButtonLeftPointerDown();
  t.ButtonRightPointerDown();  // both held: the last one wins
  EXPECT_EQ(TouchControls::TouchInputHorizontal, 1);
  t.ButtonRightPointerUp();  // left is still held, yet steering is off
  EXPECT_EQ(TouchControls::TouchInputHorizontal, 0);
  t.ButtonForwardPointerDown();
  t.ButtonBackwardPointerDown();
  EXPECT_EQ(TouchControls::TouchInputVertical, -1);
  t.ButtonForwardPointerUp();
  EXPECT_EQ(TouchControls::TouchInputVertical, 0);
  // The view flag is static and may hold either value here, so the test compares against its
  // starting value: one click must flip it and a second must bring it back.
  const bool view = DriftCamera::m_ShowingSideView;
  t.ButtonCameraPointerClick();
  EXPECT_NE(DriftCamera::m_ShowingSideView, view);
  GUI_Countdown::GameOver = true;  // the button does not ask
  t.ButtonCameraPointerClick();
  EXPECT_EQ(DriftCamera::m_ShowingSideView, view);
}

TEST_F(DriveTest, TouchesOnTheShownCanvasDriveTheCar) {
  LoadCar(true);
  Frame();
  // Two ids hold both buttons at once, and the frame that follows lets the canvas handle the
  // touches before the state is read.
  Touch("Forward", true, 1);
  Touch("Right", true, 2);
  Frame();
  EXPECT_EQ(TouchControls::TouchInputVertical, 1);
  EXPECT_EQ(TouchControls::TouchInputHorizontal, 1);
  Steps(30);
  EXPECT_GT(Body().Velocity().z, 2.0f);
  EXPECT_LT(Body().Velocity().x, 0.0f) << "right is towards -x for a car facing +z";
  Touch("Right", false, 2);
  Touch("Forward", false, 1);
  Frame();
  EXPECT_EQ(TouchControls::TouchInputVertical, 0);
  EXPECT_EQ(TouchControls::TouchInputHorizontal, 0);
  const bool view = DriftCamera::m_ShowingSideView;
  // The press and the release fall in separate frames, and the view is compared after both, as a
  // click needs the pair.
  Touch("Camera", true);
  Frame();
  Touch("Camera", false);
  Frame();
  EXPECT_NE(DriftCamera::m_ShowingSideView, view);
}

TEST_F(DriveTest, OnlyTheShownCanvasDrawsItsFiveButtonsBrighterWhileHeld) {
  auto icons = [&] {
    std::vector<pw::DrawCmd> out;
    // rfind with position 0 is a prefix test, so this gathers the arrow icons; the second loop
    // adds the camera icon.
    for (const auto& c : World().LastGui().DrawList())
      if (c.op == pw::DrawCmd::Op::Texture && c.texture.rfind("arrow_", 0) == 0) out.push_back(c);
    for (const auto& c : World().LastGui().DrawList())
      if (c.op == pw::DrawCmd::Op::Texture && c.texture == "camera") out.push_back(c);
    return out;
  };
  LoadCar(false);
  Frame();
  EXPECT_TRUE(icons().empty()) << "keyboard mode shows no buttons";
  LoadCar(true);
  Frame();
  Touch("Forward", true);
  Frame();
  const auto shown = icons();
  // Four arrows and one camera; icons drawn by the other canvas as well would push the count past
  // five.
  ASSERT_EQ(shown.size(), 5u);
  // No hand is stored in this test, so the left-handed canvas is the one shown.
  auto* canvas = Controls().CanvasButtonsLeftHanded->Get<pw::ButtonCanvas>();
  for (const auto& cmd : shown) {
    const bool forward = cmd.texture == "arrow_up";
    EXPECT_EQ(cmd.tint.a, forward ? 1.0f : 0.7f) << cmd.texture;
    bool matched = false;
    // Icon and rectangle must both agree, so a correct picture drawn at another button's place
    // does not count.
    for (auto& b : canvas->Buttons())
      matched |= b.icon == cmd.texture &&
                 canvas->ScreenRect(b, World().ScreenWidth(), World().ScreenHeight()) == cmd.rect;
    EXPECT_TRUE(matched) << cmd.texture << " is not where its button is";
  }
}

struct CanvasCase {
  const char* name;
  bool keyboard;
  int leftHanded;  // -1: no stored value
  bool leftShown, rightShown;
};

class CanvasTest : public DriveTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(CanvasTest, TheStartHookShowsTheCanvasOfTheStoredHand) {
  const CanvasCase& c = GetParam();
  // Stored before loading, so it is in place when the start hook reads it; -1 skips this and
  // leaves the setting absent.
  if (c.leftHanded >= 0) World().Prefs().SetInt("LeftHanded", c.leftHanded);
  TouchControls::TouchInputHorizontal = 1;  // left over from the last game
  TouchControls::TouchInputVertical = -1;
  LoadCar(!c.keyboard);
  // Switched on between loading and the first frame, so rows expecting it hidden prove that the
  // start hook turns it off.
  Controls().CanvasButtonsRightHanded->SetActive(true);  // as a scene might have it
  Frame();
  EXPECT_EQ(Controls().CanvasButtonsLeftHanded->ActiveSelf(), c.leftShown);
  EXPECT_EQ(Controls().CanvasButtonsRightHanded->ActiveSelf(), c.rightShown);
  EXPECT_EQ(TouchControls::TouchInputHorizontal, 0);
  EXPECT_EQ(TouchControls::TouchInputVertical, 0);
}

// No value or 0 gives the left canvas and 1 the right. A 2 matches neither hand, so both stay as
// the scene had them, and keyboard mode hides both even with a hand stored.
INSTANTIATE_TEST_SUITE_P(Hands, CanvasTest,
                         ::testing::Values(CanvasCase{"FirstStart", false, -1, true, false},
                                           CanvasCase{"Left", false, 0, true, false},
                                           CanvasCase{"Right", false, 1, false, true},
                                           CanvasCase{"OtherValueKeepsTheScene", false, 2, true,
                                                      true},
                                           CanvasCase{"KeyboardHidesBoth", true, 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveTest, InKeyboardModeTheButtonStateStaysZeroAllGame) {
  LoadCar(false);
  Frame();
  Press(pw::Key::W);
  Press(pw::Key::A);
  // Checked after every frame with both keys held, so even a brief write of key input into the
  // button state would stop the test.
  for (int i = 0; i < 120; ++i) {
    Frame();
    ASSERT_EQ(TouchControls::TouchInputHorizontal, 0);
    ASSERT_EQ(TouchControls::TouchInputVertical, 0);
  }
}

}  // namespace
}  // namespace purrwagon
