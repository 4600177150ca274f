// The car of the play scene and everything that drives or watches it: the body on four physics
// wheels with its model, the driver's input and button canvases, the reset, the play camera rig
// and the engine sound. Every tuning value of the car is here.
#include <cmath>
#include <memory>

#include "content/ClipNames.hpp"
#include "content/Content.hpp"
#include "content/TextureNames.hpp"
#include "game/Messages.hpp"
#include "game/ObjectNames.hpp"
#include "game/Tags.hpp"
#include "game/TemplateNames.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWheel.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/AnimationPlayer.hpp"
#include "platform/render/BlobShadow.hpp"
#include "platform/render/Camera.hpp"
#include "platform/world/World.hpp"
#include "scenes/CarModel.hpp"
#include "scenes/PlayScene.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/Autopilot.hpp"
#include "vehicle/CameraClearance.hpp"
#include "vehicle/CarRescue.hpp"
#include "vehicle/DriftCamera.hpp"
#include "vehicle/MotorSound.hpp"
#include "vehicle/ResetPosition.hpp"
#include "vehicle/SimpleCarController2.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon {

namespace {

// [SECTION] tuning of the car
// The car is small (a 1.16 m wheelbase) and heavy: the loop's push of 250 000 N gives it
// 12.5 m/s² more while its skid touches the track, so full throttle from the start meets the
// field's loop (radius 11 m, 45 m ahead) at about 25 m/s and leaves it at about 31 m/s, above
// the top speed, which the motor takes back within a second. Its root sits kRideHeight above
// the ground when parked (the model's origin is on the ground), so the centre of mass that
// AddDownforce puts 1 m below the root lies at road level: at full lock on flat ground it leans
// less than a degree. It starts at the reset point, facing +z, and drops from there to the
// ground (kRideHeight under the reset point would make that drop nil).
constexpr pw::Vec3 kStart = ResetPosition::kResetPoint;
constexpr float kRideHeight = 1.0f;
constexpr float kMass = 20000.0f;           // kg
constexpr float kDriveAcceleration = 9.0f;  // m/s² at full throttle, all four wheels driven
constexpr float kMaxMotorTorque = kDriveAcceleration * kMass * CarModel::kWheelRadius / 4;
constexpr float kMaxSteeringAngle = -26.0f;  // degrees; negative: positive angles turn left
// The wheels' drive: a top speed that crosses the 200 m field in about seven seconds, a slow
// reverse, and a brake (the torque against the roll) that stops the car sooner and shorter
// than letting go, which coasts on the controller's drag of 2 (about 13 m from top speed).
constexpr float kTopSpeed = 28.0f;           // m/s
constexpr float kReverseTopSpeed = 10.0f;    // m/s
constexpr float kBrakeDeceleration = 45.0f;  // m/s², all four wheels braking
constexpr pw::PhysicsWheel::Def kWheel{
    .radius = CarModel::kWheelRadius,
    .restLength = 0.35f,
    .travel = 0.25f,
    .stiffness = 100.0f,  // per kg: stiff enough for a loop taken at 30 m/s
    .dampingCompression = 6.0f,
    .dampingRelaxation = 10.0f,
    .maxSuspensionForce = 1.0e6f,  // N per wheel: room for v²/R + 20 in a loop
    .frictionSlip = 2.2f,
    .rollInfluence = 0.08f,
    .topSpeed = kTopSpeed,
    .reverseTopSpeed = kReverseTopSpeed,
    .torqueFadeStart = 0.85f,
    .counterBrake = kBrakeDeceleration / kDriveAcceleration,
    .standstillSpeed = 0.5f,
    // A key turns the wheels to full lock in about 0.3 s and they come back twice as fast; the
    // lock halves at 10 m/s and is a ninth at top speed, a circle of about 45 m (3.5 g, within
    // the grip that four gravities of downforce give).
    .steerRate = 90.0f,
    .steerReturnRate = 180.0f,
    .halfLockSpeed = 10.0f,
};
// Sag of the springs under the car's own gravity plus AddDownforce's three more.
constexpr float kSag = 4.0f * 9.81f / (4.0f * kWheel.stiffness);
// Chassis box around the body, in the root's frame (the model's parts, shifted by kRideHeight).
constexpr pw::Vec3 kChassisSize{1.2f, 0.65f, 1.9f};
constexpr pw::Vec3 kChassisCentre{0.0f, 0.72f - kRideHeight, 0.05f};
// A skid under the belly that just reaches the road when parked: the wheels are rays, so this is
// what touches the terrain and the loops (and starts loop mode).
constexpr float kSkidRadius = 0.3f;
constexpr pw::Vec3 kSkidCentre{0.0f, kSkidRadius - kRideHeight, 0.0f};
// The car's blob shadow: darker and squarer than a ball's, reaching a little past its outline.
constexpr pw::BlobShadow::Def kShadow{.strength = 0.7f, .roundness = 4, .spread = 1.2f};

// [SECTION] the rescue of a car on its roof, held fast or out of the world
// Spots to set it down are looked for this far inside the field's edge, clear of the rim.
constexpr float kRescueRimMargin = 16;
constexpr float kRescueSoundVolume = 0.6f;

CarRescue::Tuning RescueTuning() {
  const float field = PlayFieldHalfSize();
  return {
      .tippedDegrees = 70,
      .tippedSeconds = 2,
      .slowSpeed = 3,
      .standingDegrees = 60,
      .stuckSeconds = 4,
      .stuckDistance = 4,  // under 1 m/s on average
      .stuckPath = 16,     // circling at full lock is driving
      .loopSeconds = 5,    // a lap at speed keeps it in loop mode for about 2.5 s
      .fallingSeconds = 1,
      .fallingSpeed = 1,
      .belowGround = 0.5f,  // the root is 1 m up when parked, at the ground on its roof
      .fieldHalf = field,
      .safeHalf = field - kRescueRimMargin,
      .searchStep = 2,
      .searchRadius = 40,
      .maxSlopeDegrees = 20,
      .footprintHalfWidth = 1.2f,  // the chassis and a margin
      .footprintHalfLength = 1.8f,
      .footprintStep = 0.4f,
      .clearWay = 6,
      .clearHeight = 1,
      .rideHeight = kRideHeight,
      .dropHeight = 0.3f,
      .probeTop = 120,  // over the loop and the rim
      .blinkSeconds = 1.2f,
      .blinkRate = 8,
  };
}

// [SECTION] the play camera rig (in the car's frame)
constexpr pw::Vec3 kChaseTarget{0.0f, 1.9f, -4.6f};
constexpr pw::Vec3 kLookAtTarget{0.0f, 0.2f, 2.0f};
constexpr pw::Vec3 kSideView{6.0f, 0.6f, 0.5f};
constexpr float kCameraFieldOfView = 62.0f;
// What keeps the camera's view of the car clear: a sphere about as wide as the near plane swept
// from the car, never much nearer the car than the chase view's own 5 m (a car sliding back
// onto the lagging camera), and a metre of air above the grass.
constexpr float kCameraRadius = 0.35f;
constexpr float kCameraMinDistance = 4.5f;
constexpr float kCameraAboveTerrain = 1.0f;
constexpr float kCameraEaseOut = 4.0f;  // m/s, back out once the view is clear
// Night haze towards the rim: near things keep their colour, the far hills fade into the dark.
constexpr pw::Color kFogColor{0.04f, 0.05f, 0.11f, 1};
constexpr float kFogStart = 45.0f;
constexpr float kFogEnd = 190.0f;

// [SECTION] the on-screen buttons (fractions of the screen, origin top-left)
struct ButtonDef {
  const char* name;
  pw::Rect area;
  const char* icon;
  const char* down;
  const char* up;
  const char* click;
};
constexpr float kRow = 0.74f, kSize = 0.2f;
// Left-handed layout: steering under the left thumb, throttle under the right.
constexpr ButtonDef kLeftHandedButtons[] = {
    {"Left",
     {0.02f, kRow, 0.11f, kSize},
     textures::kArrowLeft,
     message::kButtonLeftPointerDown,
     message::kButtonLeftPointerUp,
     nullptr},
    {"Right",
     {0.15f, kRow, 0.11f, kSize},
     textures::kArrowRight,
     message::kButtonRightPointerDown,
     message::kButtonRightPointerUp,
     nullptr},
    {"Forward",
     {0.87f, kRow - 0.24f, 0.11f, kSize},
     textures::kArrowUp,
     message::kButtonForwardPointerDown,
     message::kButtonForwardPointerUp,
     nullptr},
    {"Backward",
     {0.87f, kRow, 0.11f, kSize},
     textures::kArrowDown,
     message::kButtonBackwardPointerDown,
     message::kButtonBackwardPointerUp,
     nullptr},
    {"Camera",
     {0.46f, 0.82f, 0.08f, 0.14f},
     textures::kCamera,
     nullptr,
     nullptr,
     message::kButtonCameraPointerClick},
};

pw::Rect Mirrored(pw::Rect r) {
  return {1.0f - r.x - r.width, r.y, r.width, r.height};
}

pw::SceneObject& BuildCanvas(pw::World& world, const char* name, bool mirrored,
                             TouchControls& controls) {
  pw::SceneObject& o = world.CreateObject(name);
  auto& canvas = o.Add<pw::ButtonCanvas>();
  auto handler = [&controls](const char* method) -> std::function<void()> {
    if (!method) return {};
    return [&controls, method] { controls.Call(method); };
  };
  for (const ButtonDef& d : kLeftHandedButtons) {
    pw::ButtonCanvas::Button b;
    b.name = d.name;
    b.area = mirrored ? Mirrored(d.area) : d.area;
    b.icon = d.icon;
    b.onPointerDown = handler(d.down);
    b.onPointerUp = handler(d.up);
    b.onClick = handler(d.click);
    canvas.AddButton(std::move(b));
  }
  return o;
}

// [SECTION] the tail's clips: rotations of the joints "Joint", "Joint1", … about the car's up
constexpr float kSwayDegrees = 12.0f, kSwayPeriod = 2.4f;
constexpr float kShakeDegrees = 32.0f, kShakeRate = 14.0f, kShakeLength = 0.8f;

void AddTailClips(pw::AnimationPlayer& player) {
  auto wave = [](float degrees, float rate) {
    return [degrees, rate](int joint, float t) {
      // Each joint lags the one before it, so the chain whips.
      const float phase = t * rate - 0.6f * static_cast<float>(joint);
      return pw::Quat::AngleAxis(degrees * std::sin(phase), pw::Vec3::Up());
    };
  };
  const float swayRate = 2.0f * 3.14159265f / kSwayPeriod;
  player.AddClip({"tail", kSwayPeriod, true, "", wave(kSwayDegrees, swayRate)});
  player.AddClip({"tailshake", kShakeLength, false, "tail", wave(kShakeDegrees, kShakeRate)});
  player.playOnStart = "tail";
}

// [SECTION] the parts

// Four wheels under the root: their mount points sit inside the chassis so that the wheels hang
// at the model's wheel positions when parked; each takes the model's wheel as its first child.
std::vector<pw::PhysicsWheel*> BuildWheels(pw::World& world, pw::SceneObject& car,
                                           pw::SceneObject& model) {
  std::vector<pw::PhysicsWheel*> wheels;
  for (size_t i = 0; i < CarModel::kWheelNames.size(); ++i) {
    const pw::Vec3 at = CarModel::kWheelPositions[i];
    pw::SceneObject& w =
        world.CreateObject(std::string(CarModel::kWheelNames[i]) + "_physics", &car);
    w.GetTransform().SetLocalPosition({at.x, at.y - kRideHeight + kWheel.restLength - kSag, at.z});
    wheels.push_back(&w.Add<pw::PhysicsWheel>(kWheel));
    if (pw::SceneObject* visual = model.FindChild(CarModel::kWheelNames[i])) {
      visual->SetParent(&w);
      visual->GetTransform().SetLocalPosition({0, kSag - kWheel.restLength, 0});
    }
  }
  return wheels;
}

pw::SceneObject& BuildBody(pw::World& world) {
  pw::SceneObject& car = world.CreateObject(objectname::kCar);
  car.SetTag(tag::kPlayer);
  car.GetTransform().SetPosition(kStart);
  car.Add<pw::RigidBody>(
      pw::RigidBody::Def{.mass = kMass,
                         .centerOfMass = AddDownforce::kCenterOfMass,
                         .continuous = true});  // swept: it meets the rim at 60 m/s
  car.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = kChassisSize, .center = kChassisCentre});
  car.Add<pw::SphereCollider>(
      pw::SphereCollider::Def{.radius = kSkidRadius, .center = kSkidCentre});
  car.Add<AddDownforce>();
  car.Add<pw::BlobShadow>(kShadow);
  return car;
}

void BuildController(pw::SceneObject& car, const std::vector<pw::PhysicsWheel*>& w,
                     pw::SceneObject& scripts) {
  auto& drive = car.Add<SimpleCarController2>();
  // CarModel order: front left, front right, rear left, rear right; all four drive.
  drive.axleInfos = {{w[0], w[1], true, true}, {w[2], w[3], true, false}};
  drive.maxMotorTorque = kMaxMotorTorque;
  drive.maxSteeringAngle = kMaxSteeringAngle;
  drive.Scripts = &scripts;
}

pw::Camera& BuildCameraRig(pw::World& world, pw::SceneObject& car) {
  auto point = [&](const char* name, pw::Vec3 at) -> pw::Transform& {
    pw::SceneObject& o = world.CreateObject(name, &car);
    o.GetTransform().SetLocalPosition(at);
    return o.GetTransform();
  };
  pw::Transform& chase = point("CameraPositionTarget", kChaseTarget);
  pw::Transform& look = point("CameraLookAtTarget", kLookAtTarget);
  pw::Transform& side = point("CameraSideView", kSideView);
  side.LookAt(car.GetTransform().TransformPoint(kLookAtTarget));

  pw::SceneObject& cam = world.CreateObject("Main Camera");
  cam.GetTransform().SetPosition(chase.Position());
  cam.GetTransform().LookAt(look.Position());
  auto& camera = cam.Add<pw::Camera>();
  camera.fieldOfView = kCameraFieldOfView;
  camera.backgroundColor = pw::Color::Black();
  camera.fog = true;
  camera.fogColor = kFogColor;
  camera.fogStart = kFogStart;
  camera.fogEnd = kFogEnd;
  auto& drift = cam.Add<DriftCamera>();
  drift.positionTarget = &chase;
  drift.lookAtTarget = &look;
  drift.sideView = &side;
  // Once a drawn frame, after everything else has moved, so that it follows the car as drawn.
  drift.advancedOptions.updateCameraInFixedUpdate = false;
  drift.advancedOptions.updateCameraInLateUpdate = true;
  auto& clearance = cam.Add<CameraClearance>();
  clearance.car = &car;
  clearance.lookAtTarget = &look;
  clearance.radius = kCameraRadius;
  clearance.minDistance = kCameraMinDistance;
  clearance.terrainClearance = kCameraAboveTerrain;
  clearance.easeOut = kCameraEaseOut;
  return camera;
}

pw::SoundSource& BuildMotorSound(pw::World& world, pw::SceneObject& car) {
  pw::SceneObject& o = world.CreateObject("MotorSound");
  auto& source = o.Add<pw::SoundSource>();
  source.clip = clips::kEngine;
  source.clipLength = content::ClipDuration(clips::kEngine);
  source.loop = true;
  source.volume = 0.35f;
  source.playOnStart = true;
  auto& motor = o.Add<MotorSound>();
  motor.MotorSoundAudioSource = &source;
  motor.purrwagon_root = &car;
  return source;
}

void BuildRescue(pw::World& world, pw::SceneObject& car) {
  pw::SceneObject& o = world.CreateObject("CarRescue");
  auto& rescue = o.Add<CarRescue>();
  rescue.purrwagon_root = &car;
  rescue.tuning = RescueTuning();
  auto& sound = o.Add<pw::SoundSource>();
  sound.clip = clips::kWhoosh;
  sound.clipLength = content::ClipDuration(clips::kWhoosh);
  sound.volume = kRescueSoundVolume;
  rescue.RescueSound = &sound;
  rescue.SparkleTemplate = templates::kRescueSparkle;
}

}  // namespace

void BuildPlayCar(pw::World& world, PlaySceneRefs& refs) {
  pw::SceneObject& car = BuildBody(world);
  refs.car = &car;
  pw::SceneObject& model = BuildCarModel(world, &car);
  model.GetTransform().SetLocalPosition({0, -kRideHeight, 0});
  AddTailClips(model.Add<pw::AnimationPlayer>());
  refs.carModel = &model;
  std::vector<pw::PhysicsWheel*> wheels = BuildWheels(world, car, model);

  pw::SceneObject& scripts = world.CreateObject("Scripts");
  refs.scripts = &scripts;
  auto& controls = scripts.Add<TouchControls>();
  controls.KeyboardControls = !world.Settings().touchMode;
  BuildController(car, wheels, scripts);

  pw::SceneObject& left = BuildCanvas(world, "CanvasButtonsLeftHanded", false, controls);
  pw::SceneObject& right = BuildCanvas(world, "CanvasButtonsRightHanded", true, controls);
  right.SetActive(false);
  controls.CanvasButtonsLeftHanded = refs.canvasLeftHanded = &left;
  controls.CanvasButtonsRightHanded = refs.canvasRightHanded = &right;

  auto& reset = world.CreateObject("ResetPosition").Add<ResetPosition>();
  reset.purrwagon_root = &car;
  reset.MeowSound = world.Find("MeowSound")->Get<pw::SoundSource>();
  BuildRescue(world, car);

  refs.camera = &BuildCameraRig(world, car);
  refs.motorSound = &BuildMotorSound(world, car);

  if (world.Settings().demo) {
    auto& pilot = world.CreateObject("Autopilot").Add<Autopilot>();
    pilot.purrwagon_root = &car;
    pilot.Controls = &controls;
  }
}

}  // namespace purrwagon
