/*
 * Builds the title scene: a start screen whose components share one object, and a car on a
 * turntable in front of the camera. BuildTitleScene first makes sure a fur selector exists, then
 * builds the screen and the showcase, and adds the autopilot starter only when the demo setting is
 * on. The tuning constants feed the showcase alone.
 */
#include "content/TextureNames.hpp"
#include "cosmetics/FurUnlockerScript.hpp"
#include "cosmetics/TurnTable.hpp"
#include "game/Config.hpp"
#include "game/ObjectNames.hpp"
#include "hud/GUI_Start.hpp"
#include "hud/GradientBackground.hpp"
#include "hud/VersionNumberScript.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/world/World.hpp"
#include "scenes/CarModel.hpp"
#include "scenes/FurSelectorObject.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/AutopilotStarter.hpp"

namespace purrwagon {

namespace {

// [SECTION] tuning of the title scene
constexpr pw::Vec3 kCameraPosition{0.0f, 1.6f, 3.6f};
// Lower than the camera by 0.85 over a distance of 3.6, so the view tilts down by about 13
// degrees.
constexpr pw::Vec3 kCameraTarget{0.0f, 0.75f, 0.0f};
constexpr pw::Color kSkyTop{0.16f, 0.1f, 0.38f, 1};
constexpr pw::Color kSkyBottom{0.95f, 0.55f, 0.65f, 1};
// A full turn takes 360 / 20 = 18 seconds.
constexpr float kTurnDegreesPerSecond = 20.0f;
// Points down and towards negative z, away from the camera's side, so the side of the car facing
// the viewer is lit. Its length is about 1.23, not 1; it serves only as a direction.
constexpr pw::Vec3 kSunDirection{-0.4f, -1.0f, -0.6f};
constexpr pw::Color kAmbient{0.35f, 0.33f, 0.4f, 1};

void BuildTitleScreen(pw::World& world) {
  pw::SceneObject& title = world.CreateObject("TitleScreen");
  auto& start = title.Add<GUI_Start>();
  start.MySkin = &world.Skin("HUD");
  start.LeaderboardTexture = textures::kLeaderboard;
  start.LeftHanded0Texture = textures::kLeftHanded;
  start.LeftHanded1Texture = textures::kRightHanded;
  start.SelectFurButtonTexture = textures::kFurBar;
  auto& version = title.Add<VersionNumberScript>();
  version.VersionNumber = GameConfig::kVersionNumber;
  version.BuildNumber = GameConfig::kBuildNumber;
  title.Add<FurUnlockerScript>().testMode = GameConfig::kAdsTestMode;
}

// The car turning slowly in front of the camera, lit by a sun and an ambient light.
void BuildShowcase(pw::World& world) {
  pw::SceneObject& cam = world.CreateObject("Main Camera");
  cam.GetTransform().SetPosition(kCameraPosition);
  // LookAt aims from where the object stands, so the position has to be set first.
  cam.GetTransform().LookAt(kCameraTarget);
  cam.Add<pw::Camera>();
  auto& gradient = cam.Add<GradientBackground>();
  gradient.topColor = kSkyTop;
  gradient.bottomColor = kSkyBottom;
  gradient.shader = "Unlit/VertexColor";

  pw::SceneObject& sun = world.CreateObject("Sun");
  sun.GetTransform().SetRotation(pw::Quat::LookRotation(kSunDirection));
  sun.Add<pw::Light>().kind = pw::Light::Kind::Sun;
  // Ambient light has no direction, so this object needs no rotation; it lifts the sides the sun
  // leaves dark.
  auto& ambient = world.CreateObject("Ambient").Add<pw::Light>();
  ambient.kind = pw::Light::Kind::Ambient;
  ambient.color = kAmbient;

  pw::SceneObject& turntable = world.CreateObject("CarShowcase");
  turntable.Add<TurnTable>().degreesPerSecond = kTurnDegreesPerSecond;
  // The model is built under the turntable, so turning that one object carries the whole car
  // round.
  BuildCarModel(world, &turntable);
}

}  // namespace

void BuildTitleScene(pw::World& world) {
  // Normally kept from the bootstrap scene; a title scene loaded on its own makes its own.
  if (!world.Find(objectname::kFurSelector)) BuildFurSelector(world);
  BuildTitleScreen(world);
  BuildShowcase(world);
  if (world.Settings().demo) world.CreateObject("Autopilot").Add<AutopilotStarter>();
}

}  // namespace purrwagon
