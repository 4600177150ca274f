// The follow cameras, what keeps the play camera's view of the car clear, and the engine
// sound's pitch.
#include <algorithm>
#include <cmath>
#include <string>

#include "CarFixture.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/CameraClearance.hpp"
#include "vehicle/DriftCamera.hpp"
#include "vehicle/FollowCamera.hpp"
#include "vehicle/MotorSound.hpp"
#include "vehicle/SmoothFollow.hpp"

namespace purrwagon {
namespace {

// Runs a loaded scene frame by frame and checks where a camera stands and looks, or what pitch a
// sound has, against values worked out in the test. LoadCar gives the car on flat ground; the
// tests that need the loop or the rim load kPlay instead. After the load a test sets up its
// objects, runs a Frame so that they start, and then measures. DriftCamera::m_ShowingSideView is
// static and outlives both a load and a test, so tests that depend on the view set it themselves.
// Drift and CameraTransform look the camera up anew on each call, so they stay right after a
// reload.
class CameraTest : public testing::CarFixture {
 protected:
  pw::Transform& Point(const char* name, pw::Vec3 at, pw::Quat rot = {}) {
    pw::SceneObject& o = World().CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetRotation(rot);
    return o.GetTransform();
  }
  DriftCamera& Drift() { return *World().Find("Main Camera")->Get<DriftCamera>(); }
  pw::Transform& CameraTransform() { return World().Find("Main Camera")->GetTransform(); }
};

// [SECTION] FollowCamera

struct FollowCase {
  const char* name;
  float yaw;
  float scale;
};

class FollowCameraTest : public CameraTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowCameraTest, GlidesToFiveAboveAndTenBehindWithoutTurning) {
  LoadCar();
  const FollowCase& c = GetParam();
  pw::Transform& target = Point("Target", {20, 1, 30}, pw::Quat::Euler(0, c.yaw, 0));
  // The scale is part of the case because the offset is measured in the target's own space: at
  // scale 2 the camera belongs 10 above and 20 behind.
  target.SetLocalScale({c.scale, c.scale, c.scale});
  pw::Transform& cam = Point("Follower", {0, 0, 0}, pw::Quat::Euler(10, 20, 0));
  // Compared exactly in each frame below, so the follower may not write even a slightly different
  // rotation.
  const pw::Quat startRotation = cam.Rotation();
  cam.Object().Add<FollowCamera>().target = &target;
  // For the case turned by 90 degrees the target looks along +x, so ten behind is ten towards -x:
  // (20, 1, 30) gives a goal of (10, 6, 30).
  const pw::Vec3 goal = target.TransformPoint({0, 5, -10});
  float last = pw::Distance(cam.Position(), goal);
  for (int i = 0; i < 180; ++i) {
    Frame();
    const float d = pw::Distance(cam.Position(), goal);
    // The distance may never grow from one frame to the next; the 1e-4 only leaves room for
    // rounding once the camera has all but arrived.
    ASSERT_LE(d, last + 1e-4f) << "it overshot at frame " << i;
    last = d;
    ASSERT_EQ(cam.Rotation(), startRotation);
  }
  // 180 frames are 3 s, ten times the smoothing time.
  EXPECT_LT(last, 0.01f);
  // 0.3 s of smoothing: after a fifth of a second it is still on its way.
  cam.SetPosition({0, 0, 0});
  // The camera starts again from the origin, so the length of goal is the whole way. In the plain
  // case that is about 28.9, of which more than 5.8 must still be left after these frames.
  Frames(12);
  EXPECT_GT(pw::Distance(cam.Position(), goal), 0.2f * pw::Length(goal));
}

INSTANTIATE_TEST_SUITE_P(Targets, FollowCameraTest,
                         ::testing::Values(FollowCase{"Plain", 0, 1}, FollowCase{"Turned", 90, 1},
                                           FollowCase{"TurnedAndScaled", -135, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] DriftCamera

TEST_F(CameraTest, WithItsDefaultOptionsTheDriftCameraMovesOnlyInPhysicsSteps) {
  LoadCar();
  DriftCamera::m_ShowingSideView = false;
  Frame();
  const DriftCamera& rig = Drift();
  pw::SceneObject& o = World().CreateObject("Default Camera");
  // A second camera is needed because the one in the scene has its update options changed; this
  // one keeps the defaults and only borrows the scene camera's targets.
  auto& drift = o.Add<DriftCamera>();
  drift.positionTarget = rig.positionTarget;
  drift.lookAtTarget = rig.lookAtTarget;
  drift.sideView = rig.sideView;
  EXPECT_EQ(drift.smoothing, 6);
  EXPECT_FALSE(drift.advancedOptions.updateCameraInUpdate);
  EXPECT_TRUE(drift.advancedOptions.updateCameraInFixedUpdate);
  EXPECT_FALSE(drift.advancedOptions.updateCameraInLateUpdate);
  EXPECT_EQ(drift.advancedOptions.switchViewKey, pw::Key::Space);
  pw::Transform& cam = o.GetTransform();
  cam.SetPosition({30, 20, 10});
  Frame();  // its start
  // The start frame may already have moved the camera, so it is put back to make the starting
  // point of the step known.
  cam.SetPosition({30, 20, 10});
  // One step: the camera moves 6 × 0.02 of the way to where the step starts from.
  const int64_t before = physics_.StepCount();
  // Read before the step, since the camera heads for where the target was when the step began.
  const pw::Vec3 target = drift.positionTarget->Position();
  // Frames of 1/60 s are shorter than steps of 0.02 s, so some frames take no step. The loop runs
  // on until one does, and the count checked afterwards makes sure that it was a single step.
  do Frame();
  while (physics_.StepCount() == before);
  ASSERT_EQ(physics_.StepCount(), before + 1);
  const pw::Vec3 expected = pw::Lerp({30, 20, 10}, target, 0.12f);
  EXPECT_LT(pw::Distance(cam.Position(), expected), 1e-4f);
  // Looking at the look-at target, with the world's up.
  const pw::Vec3 toLook = pw::Normalized(drift.lookAtTarget->Position() - cam.Position());
  EXPECT_GT(pw::Dot(cam.Forward(), toLook), 0.9999f);
  EXPECT_NEAR(cam.Right().y, 0, 1e-4f);
  // A frame without a physics step leaves it where it is.
  for (int i = 0; i < 6; ++i) {
    const int64_t steps = physics_.StepCount();
    const pw::Vec3 p = cam.Position();
    Frame();
    if (physics_.StepCount() == steps) {
      EXPECT_EQ(cam.Position(), p);
    }
  }
}

// The play camera runs once a drawn frame, after everything else, on the car as drawn (between
// its last two physics steps), with the frame time.
TEST_F(CameraTest, ThePlayCameraMovesOnceAFrameTowardsTheCarAsDrawn) {
  LoadCar();
  DriftCamera::m_ShowingSideView = false;
  Frame();
  const DriftCamera& drift = Drift();
  EXPECT_FALSE(drift.advancedOptions.updateCameraInFixedUpdate);
  EXPECT_FALSE(drift.advancedOptions.updateCameraInUpdate);
  EXPECT_TRUE(drift.advancedOptions.updateCameraInLateUpdate);
  Frames(60);
  // The car has to be moving here: at rest its drawn position and its physics position are the
  // same, and the test could not tell which one the camera follows.
  Press(pw::Key::W);
  Frames(60);
  pw::Transform& cam = CameraTransform();
  for (int i = 0; i < 12; ++i) {
    // Taken afresh in each round, so every frame is checked as one step of its own and errors
    // cannot add up.
    const pw::Vec3 from = cam.Position();
    Frame();
    ASSERT_TRUE(Car().GetTransform().HasDrawnPose());
    const pw::Vec3 goal = drift.positionTarget->DrawnPosition();
    // With frames of 1/60 s this is a tenth of the remaining way.
    const pw::Vec3 expected = pw::Lerp(from, goal, 6 * kDt);
    ASSERT_LT(pw::Distance(cam.Position(), expected), 1e-4f) << "frame " << i;
    const pw::Vec3 toLook = pw::Normalized(drift.lookAtTarget->DrawnPosition() - cam.Position());
    ASSERT_GT(pw::Dot(cam.Forward(), toLook), 0.9999f);
  }
}

TEST_F(CameraTest, SpaceTogglesTheSideViewUntilTheGameIsOver) {
  LoadCar();
  DriftCamera::m_ShowingSideView = false;
  Frame();
  Press(pw::Key::Space);
  Frame();
  // Let go so that the Press after the end of the game is a new one and not the same key still
  // held.
  Lift(pw::Key::Space);
  EXPECT_TRUE(DriftCamera::m_ShowingSideView);
  Steps(2);
  const pw::Transform& side = *Drift().sideView;
  EXPECT_LT(pw::Angle(CameraTransform().Rotation(), side.DrawnRotation()), 0.1f);
  EXPECT_LT(pw::Distance(CameraTransform().Position(), side.DrawnPosition()), 1e-4f)
      << "posed at the side view's pose as drawn";
  // This flag is static too; the constructor of CarFixture clears it for the next test.
  GUI_Countdown::GameOver = true;
  Press(pw::Key::Space);
  Frame();
  EXPECT_TRUE(DriftCamera::m_ShowingSideView) << "the key does nothing once the game is over";
}

TEST_F(CameraTest, TheChosenViewCarriesIntoTheNextGame) {
  LoadCar();
  DriftCamera::m_ShowingSideView = false;
  Frame();
  // The on-screen button changes the same static flag as the key, and the second LoadCar must
  // leave it alone.
  Controls().ButtonCameraPointerClick();
  LoadCar();
  Frames(2);
  EXPECT_TRUE(DriftCamera::m_ShowingSideView);
  DriftCamera::m_ShowingSideView = false;
}

// [SECTION] keeping the view clear

// Whether anything solid but the car stands between the camera and the car (as drawn).
bool Blocked(pw::World& world, const pw::Transform& cam, pw::SceneObject& car) {
  // The ray runs from the camera and ends at the car, so things beyond the car do not count. It
  // normally ends on the car's own collider, which is why a hit on the car is not a block.
  const pw::Vec3 from = cam.Position(), to = car.GetTransform().DrawnPosition();
  pw::RaycastHit hit;
  return pw::PhysicsWorld::Of(world)->Raycast(from, to - from, pw::Distance(from, to), hit) &&
         hit.object != &car;
}

TEST_F(CameraTest, AWallBehindTheCarPullsTheCameraInAtOnceAndItEasesBackOut) {
  LoadCar();
  DriftCamera::m_ShowingSideView = false;
  Frames(120);  // parked
  pw::Transform& cam = CameraTransform();
  const pw::Vec3 car = Car().GetTransform().DrawnPosition();
  // The undisturbed distance, which the camera must come back to at the end. Being over 4.5 it
  // also proves that the wall, 2.5 behind the car, really goes between the two.
  const float free = pw::Distance(cam.Position(), car);
  ASSERT_GT(free, 4.5f);
  pw::SceneObject& wall = World().CreateObject("Wall");
  // The wall is 0.4 thick, so its face towards the car lies 2.5 - 0.2 = 2.3 behind the car, the
  // limit checked below.
  wall.GetTransform().SetPosition(car + pw::Vec3{0, 0, -2.5f});
  wall.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = {10, 10, 0.4f}});
  Steps(1);
  EXPECT_GT(cam.Position().z, car.z - 2.3f) << "on the car's side of the wall";
  EXPECT_FALSE(Blocked(World(), cam, Car()));
  const pw::Vec3 look = Drift().lookAtTarget->DrawnPosition();
  EXPECT_GT(pw::Dot(cam.Forward(), pw::Normalized(look - cam.Position())), 0.9999f);
  EXPECT_NEAR(cam.Right().y, 0, 1e-4f);

  wall.SetActive(false);
  Frame();
  // One frame after the wall has gone, the camera must still be at least 1 m short of its free
  // distance.
  EXPECT_LT(pw::Distance(cam.Position(), car), free - 1.0f) << "out gradually, not at once";
  Frames(180);
  EXPECT_NEAR(pw::Distance(cam.Position(), car), free, 0.05f);
}

// Full throttle from the start in the side view: along the loop's guards the wall stood between
// the side view and the car.
TEST_F(CameraTest, TheSideViewIsNeverBlockedByTheLoopsGuards) {
  auto blockedFrames = [&](bool clearance) {
    GUI_Info::ShowInfo = false;
    Load(kPlay);
    // Without a car the clearance does nothing, which gives the run to compare with. The scene is
    // loaded anew for each run, so this does not carry over.
    if (!clearance) World().Find("Main Camera")->Get<CameraClearance>()->car = nullptr;
    DriftCamera::m_ShowingSideView = true;
    Press(pw::Key::Up);
    int blocked = 0;
    for (int i = 0; i < 5 * 60; ++i) {
      Frame();
      blocked += Blocked(World(), CameraTransform(), Car());
    }
    Lift(pw::Key::Up);
    return blocked;
  };
  // The control run shows that the guards do get in the way; without it, zero blocked frames in
  // the other run would prove nothing.
  EXPECT_GT(blockedFrames(false), 10) << "the run passes the guards";
  EXPECT_EQ(blockedFrames(true), 0);
  DriftCamera::m_ShowingSideView = false;
}

// The car stopped high on the rim, nose up the slope, slides back down onto its lagging camera.
TEST_F(CameraTest, ACarSlidingBackDownTheRimKeepsItsCameraAwayAndAboveTheGrass) {
  struct Seen {
    // Both start far above any real reading, so the first frame's values replace them. lowest is
    // the height over the ground under the camera, not a world height.
    float nearest = 1e9f, lowest = 1e9f;
  };
  auto slide = [&](bool clearance) {
    GUI_Info::ShowInfo = false;
    DriftCamera::m_ShowingSideView = false;
    Load(kPlay);
    auto& keeper = *World().Find("Main Camera")->Get<CameraClearance>();
    if (!clearance) keeper.car = nullptr;
    // Lets the scene's objects start before the car and the camera are moved by hand.
    Frame();
    const auto& terrain = *World().FindWithTag("Terrain")->Get<pw::HeightfieldCollider>();
    float ground = 0, above = 0;
    const pw::Vec3 spot{-94, 0, -55};
    terrain.HeightAt(spot, ground);
    terrain.HeightAt(spot + pw::Vec3{0.5f, 0, 0}, above);
    // The rim rises towards -x, so half a metre that way climbs by the drop measured half a metre
    // the other way. A drop of 0.3 gives (-0.5, 0.3, 0), a nose pointing up by about 31 degrees.
    const pw::Vec3 uphill = pw::Normalized({-0.5f, ground - above, 0});
    const pw::Quat facing = pw::Quat::LookRotation(uphill, pw::Vec3::Up());
    Body().SetRotation(facing);
    // The 1.1 m is turned along with the car, so it is lifted square to the slope and its wheels
    // meet the grass evenly.
    Body().SetPosition(spot + pw::Vec3{0, ground, 0} + facing * pw::Vec3{0, 1.1f, 0});
    pw::Transform& cam = CameraTransform();
    // The camera starts in its place behind the car, so what is measured comes from the slide and
    // not from the jump to the rim.
    cam.SetPosition(Drift().positionTarget->Position());
    cam.LookAt(Drift().lookAtTarget->Position());
    Seen seen;
    for (int i = 0; i < 3 * 60; ++i) {
      Frame();
      float h = 0;
      terrain.HeightAt(cam.Position(), h);
      seen.lowest = std::min(seen.lowest, cam.Position().y - h);
      seen.nearest = std::min(seen.nearest,
                              pw::Distance(cam.Position(), Car().GetTransform().DrawnPosition()));
    }
    EXPECT_LT(Car().GetTransform().Position().x, -80) << "it slid back down the rim";
    return seen;
  };
  // Without the clearance both faults must show, or the limits checked afterwards would hold for
  // no reason.
  const Seen before = slide(false);
  EXPECT_LT(before.lowest, 0.5f) << "the camera sinks into the grass";
  EXPECT_LT(before.nearest, 4.0f) << "and the car slides onto it";
  const Seen after = slide(true);
  EXPECT_GT(after.lowest, 0.99f);
  EXPECT_GT(after.nearest, 4.3f) << "lifting it over the grass brings it a little nearer";
}

// [SECTION] SmoothFollow

TEST_F(CameraTest, SmoothFollowTurnsTheShortWayRound) {
  LoadCar();
  pw::Transform& target = Point("Target", {0, 2, 0}, pw::Quat::Euler(0, 10, 0));
  pw::Transform& cam = Point("Trailer", {0, 7, -10}, pw::Quat::Euler(0, 350, 0));
  auto& follow = cam.Object().Add<SmoothFollow>();
  follow.target = &target;
  Frame();  // its start
  cam.SetRotation(pw::Quat::Euler(0, 350, 0));
  // Four below the height it wants, 2 + 5 = 7, so that the climb can be checked as well as the
  // turn.
  cam.SetPosition({0, 3, -10});
  Frame();
  // 3 × 1/60 of the 20 degrees from 350 to 10, through 0.
  const float heading = 350 + 20 * 3 / 60.0f;
  // The heading comes to 351 degrees. The camera belongs ten behind that, at about x = 1.56 and z
  // = -9.88, because the target stands at x = z = 0.
  const pw::Vec3 back = pw::Quat::Euler(0, heading, 0) * pw::Vec3{0, 0, 1} * 10.0f;
  // It closes 2/60 of the missing 4 in one frame: 3 + 0.133 = 3.133.
  const float y = 3 + (2 + 5 - 3) * 2 / 60.0f;
  EXPECT_NEAR(cam.Position().x, -back.x, 1e-3f);
  EXPECT_NEAR(cam.Position().z, -back.z, 1e-3f);
  EXPECT_NEAR(cam.Position().y, y, 1e-4f);
  EXPECT_GT(pw::Dot(cam.Forward(), pw::Normalized(target.Position() - cam.Position())), 0.9999f);
  for (int i = 0; i < 600; ++i) {
    Frame();
    const float h = cam.Rotation().EulerAngles().y;
    // The short way passes through 0, so the allowed headings are two ranges, each with a degree
    // to spare at its outer end. The long way would go through 180.
    ASSERT_TRUE(h > 349 || h < 11) << "it went the long way: " << h;
  }
  EXPECT_NEAR(cam.Position().y, 7, 0.01f);
}

TEST_F(CameraTest, SmoothFollowWithoutATargetStaysPut) {
  LoadCar();
  pw::Transform& cam = Point("Trailer", {1, 2, 3});
  // The target is left null, and the updates must then neither fail nor write a position.
  cam.Object().Add<SmoothFollow>();
  Frames(5);
  EXPECT_EQ(cam.Position(), (pw::Vec3{1, 2, 3}));
}

// [SECTION] the engine sound

struct PitchCase {
  pw::Vec3 velocity;
  float pitch;  // < 0: unchanged from the last value
  const char* name;
};

class MotorSoundTest : public CameraTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(MotorSoundTest, PitchIsSpeedOverTwentyUpToFifty) {
  LoadCar();
  pw::SceneObject& o = World().CreateObject("Mover");
  auto& sound = o.Add<pw::SoundSource>();
  // High above the ground and without gravity, so nothing but the velocities set here decides the
  // speed.
  o.GetTransform().SetPosition({40, 300, 40});
  auto& rb = o.Add<pw::RigidBody>(pw::RigidBody::Def{.useGravity = false});
  auto& motor = o.Add<MotorSound>();
  motor.MotorSoundAudioSource = &sound;
  motor.purrwagon_root = &o;
  Frame();
  // Gives a known last value that differs from what the case above fifty would yield by the
  // formula, 60 / 20 = 3.
  rb.SetVelocity({0, 0, 30});  // pitch 1.5 first
  Frames(2);
  ASSERT_FLOAT_EQ(sound.Pitch(), 1.5f);
  rb.SetVelocity(GetParam().velocity);
  Frame();
  // A negative pitch in the case is only a marker for the 1.5 set before.
  EXPECT_NEAR(sound.Pitch(), GetParam().pitch < 0 ? 1.5f : GetParam().pitch, 1e-5f);
  EXPECT_FALSE(sound.Mute());
}

// The speed is the length of the whole velocity: (6, 0, -8) is 10 and gives 0.5, and straight up
// counts like level. Fifty itself still sets the pitch, to 2.5, while (36, 48, 0) is 60 and leaves
// it as it was.
INSTANTIATE_TEST_SUITE_P(Speeds, MotorSoundTest,
                         ::testing::Values(PitchCase{{0, 0, 0}, 0, "AtRest"},
                                           PitchCase{{6, 0, -8}, 0.5f, "Ten"},
                                           PitchCase{{30, 0, -40}, 2.5f, "FiftyAcross"},
                                           PitchCase{{0, 50.0f, 0}, 2.5f, "FiftyUpwards"},
                                           PitchCase{{36, 48, 0}, -1, "AboveFiftyKeepsTheLast"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TheEngineIsMutedOnceTheGameIsOver) {
  LoadCar();
  auto& sound = *World().Find("MotorSound")->Get<pw::SoundSource>();
  Frames(2);
  EXPECT_TRUE(sound.Playing());
  EXPECT_FALSE(sound.Mute());
  GUI_Countdown::GameOver = true;
  Frame();
  EXPECT_TRUE(sound.Mute());
  // Unmuted by hand to show that the mute is set again while the game is over, not just once as it
  // ends.
  sound.SetMute(false);
  Frame();
  EXPECT_TRUE(sound.Mute()) << "muted again every frame";
}

}  // namespace
}  // namespace purrwagon
