// Keys, axes, touches, the GUI pointer and on-screen buttons.
#include <gtest/gtest.h>

#include "platform/gui/Gui.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "platform/input/Input.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

// Feeds key and touch events to Input and checks what a frame sees of them. Events sent between
// frames show up at the next BeginFrame, which also takes the frame's duration for axis smoothing
// and the screen size for flipping touch positions. The last two tests carry touches further, into
// a Gui pass and through World's Frame to a ButtonCanvas.
constexpr float kDt = 1.0f / 60.0f;

TEST(InputTest, AKeyIsDownForOneFrameAndHeldUntilReleased) {
  Input in;
  in.KeyDown(Key::Space);
  in.BeginFrame(kDt, 100, 100);
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKeyDown("space"));
  in.BeginFrame(kDt, 100, 100);
  EXPECT_FALSE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKey(Key::Space));
  in.KeyUp(Key::Space);
  in.BeginFrame(kDt, 100, 100);
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Space));
}

TEST(InputTest, TheLastDeviceIsTheOneLastPressed) {
  Input in;
  EXPECT_EQ(in.LastDevice(), InputDevice::Keyboard);
  in.SetLastDevice(InputDevice::Touch);  // --touch
  in.BeginFrame(kDt, 100, 100);
  EXPECT_EQ(in.LastDevice(), InputDevice::Touch);
  in.KeyDown(Key::Left, InputDevice::Gamepad);  // a D-pad
  in.BeginFrame(kDt, 100, 100);
  EXPECT_EQ(in.LastDevice(), InputDevice::Gamepad);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1.0f);
  in.KeyUp(Key::Left);  // releases and moves say nothing
  in.TouchDown(0, 10, 10);
  in.TouchMove(0, 20, 20);
  in.BeginFrame(kDt, 100, 100);
  EXPECT_EQ(in.LastDevice(), InputDevice::Touch);
  in.KeyDown(Key::Backspace);
  // The lift is the later event, but only presses count, so the keyboard stays the last device.
  in.TouchUp(0, 20, 20);
  in.BeginFrame(kDt, 100, 100);
  EXPECT_EQ(in.LastDevice(), InputDevice::Keyboard);
  EXPECT_TRUE(in.GetKeyDown("backspace"));
}

TEST(InputTest, SmoothedAxesRampTowardsTheRawValue) {
  Input in;
  in.KeyDown(Key::D);
  in.BeginFrame(0.1f, 100, 100);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
  // The axis moves by 3 per second: 0.1 s gives 0.3.
  EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-6);
  // Five more steps pass 0.6 and 0.9 and would overshoot; the value must stop at exactly 1.
  for (int i = 0; i < 5; ++i) in.BeginFrame(0.1f, 100, 100);
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
  in.KeyUp(Key::D);
  in.KeyDown(Key::Left);  // reversing snaps through zero
  in.BeginFrame(0.1f, 100, 100);
  // Without the snap to zero, one step down from 1 would give 0.7 instead of -0.3.
  EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-6);
  in.KeyDown(Key::W);
  in.BeginFrame(0.1f, 100, 100);
  EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f);
}

TEST(InputTest, TouchesGoThroughTheirPhasesInTouchCoordinates) {
  Input in;
  in.TouchDown(3, 10, 20);
  in.BeginFrame(kDt, 200, 100);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  // Events count y from the top, GetTouch from the bottom: 100 - 20 = 80.
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{10, 80}));  // origin bottom-left
  in.BeginFrame(kDt, 200, 100);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.TouchMove(3, 15, 20);
  in.BeginFrame(kDt, 200, 100);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  in.TouchUp(3, 15, 20);
  in.BeginFrame(kDt, 200, 100);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // A lifted touch is still listed in the frame that reports Ended and leaves the list in the
  // next.
  in.BeginFrame(kDt, 200, 100);
  EXPECT_EQ(in.TouchCount(), 0);
}

// A quick click or a touchpad's tap can go down and up between two frames: the touch still has
// its began phase, and its lift comes a frame later; the GUI pointer clicks at once.
TEST(InputTest, APressAndLiftBetweenTwoFramesIsSeenInTwoFrames) {
  Input in;
  in.TouchDown(0, 30, 40);
  in.TouchUp(0, 31, 40);
  // This finger stays down as a control: it must go from Began to Stationary while finger 0 is
  // still finishing its lift.
  in.TouchDown(2, 50, 50);
  in.BeginFrame(kDt, 100, 100);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.PointerDown());
  EXPECT_TRUE(in.PointerUp());
  in.BeginFrame(kDt, 100, 100);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{31, 60}));
  EXPECT_FALSE(in.PointerDown());
  EXPECT_FALSE(in.PointerUp()) << "one click, not two";
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
  // A lift and a new press of the same finger between two frames: two frames again.
  in.TouchUp(2, 50, 50);
  in.TouchDown(2, 60, 60);
  in.BeginFrame(kDt, 100, 100);
  // Finger 0 is gone by now, so finger 2 has moved up to index 0. Indices are places in the list,
  // not finger numbers.
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // The new press was held back so that the old touch could end first; it begins here, at its own
  // position, 100 - 60 = 40 from the bottom.
  in.BeginFrame(kDt, 100, 100);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{60, 40}));
}

TEST(InputTest, TouchZeroDrivesTheGuiPointerAndATapClicksAButton) {
  Input in;
  Gui gui;
  Rect button{100, 100, 50, 50};
  // Runs one GUI pass with the pointer state of the current frame and returns whether the button
  // was clicked. It must follow BeginFrame, or it would see the previous frame's pointer.
  auto pass = [&] {
    gui.BeginPass(400, 300, in.PointerPosition(), in.PointerDown(), in.PointerUp(),
                  in.PointerDownPosition());
    return gui.Button(button, "OK", TextStyle{});
  };
  // The GUI pointer keeps y from the top: 120 lies within the button's 100 to 150, while a flipped
  // y of 300 - 120 = 180 would miss it.
  in.TouchDown(0, 120, 120);
  in.BeginFrame(kDt, 400, 300);
  EXPECT_FALSE(pass());
  in.TouchUp(0, 121, 122);
  in.BeginFrame(kDt, 400, 300);
  EXPECT_TRUE(pass());
  EXPECT_EQ(gui.DrawList().front().op, DrawCmd::Op::Button);
  // Pressed inside, released outside: no click.
  in.TouchDown(0, 120, 120);
  in.BeginFrame(kDt, 400, 300);
  // The press position is still inside the button, so this fails if the click is judged by the
  // press alone.
  in.TouchUp(0, 10, 10);
  in.BeginFrame(kDt, 400, 300);
  EXPECT_FALSE(pass());
}

TEST(ButtonCanvasTest, TouchesPressAndReleaseButtonsThroughTheWorld) {
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  World world(World::Config{400, 200}, db, log);
  int down = 0, up = 0, clicks = 0;
  auto& canvas = world.CreateObject("Canvas").Add<ButtonCanvas>();
  canvas.AddButton({"Left",
                    {0, 0.5f, 0.25f, 0.5f},
                    "arrow_left",
                    [&] { ++down; },
                    [&] { ++up; },
                    [&] { ++clicks; },
                    {}});
  // On a 400 by 200 screen the button's fractions cover x 0 to 100 and y 100 to 200, so this touch
  // hits and the one at x = 300 misses.
  world.Input().TouchDown(1, 50, 150);  // lower-left quarter
  world.Frame(kDt);
  EXPECT_EQ(down, 1);
  world.Input().TouchDown(2, 300, 150);  // a second finger elsewhere
  world.Frame(kDt);
  EXPECT_EQ(down, 1);
  // Finger 2 is still down; the button must be released by the finger that pressed it.
  world.Input().TouchUp(1, 50, 150);
  world.Frame(kDt);
  EXPECT_EQ(up, 1);
  EXPECT_EQ(clicks, 1);
  // A hidden canvas lets go: no stuck button.
  world.Input().TouchDown(1, 50, 150);
  world.Frame(kDt);
  // No frame runs between this call and the check, so switching the object off must itself clear
  // the press.
  canvas.Object().SetActive(false);
  EXPECT_TRUE(canvas.Buttons()[0].pressedBy.empty());
}

}  // namespace
}  // namespace pw
