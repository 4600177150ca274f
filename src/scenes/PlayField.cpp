// The field of the play scene: the night sky and the lights, the terrain with its rim, the loop
// with its retracting lowest pieces and loop-exit volumes, the special balls, the ball spawners
// and the car's contact rules. Every tuning value of the field is here.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ClipNames.hpp"
#include "content/Content.hpp"
#include "content/TextureNames.hpp"
#include "field/LoadBadballs.hpp"
#include "field/LoadGoodballs.hpp"
#include "field/LoopGate.hpp"
#include "field/Sparkle.hpp"
#include "field/TrackMesh.hpp"
#include "game/Tags.hpp"
#include "gameplay/CollisionScript.hpp"
#include "gameplay/LoopExitCube.hpp"
#include "gameplay/SpecialballScript.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/HeightfieldCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"
#include "scenes/PlayScene.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

namespace {

// [SECTION] tuning of the field
// The terrain: a 2 m grid over −100 … 100, flat along the lane x = 0 where the car starts and
// meets the loop, gently rolling elsewhere, rising to a rim past ±90 where the balls never drop.
constexpr int kTerrainCells = 100;
constexpr float kTerrainCell = 2.0f;
constexpr float kFieldHalf = kTerrainCells * kTerrainCell * 0.5f;  // 100
constexpr float kLaneFlat = 10, kLaneBlend = 26;  // |x| up to which the lane is flat / blends
constexpr float kRimStart = 90, kRimHeight = 25;
constexpr float kWallHeight = 200, kWallThickness = 4;  // far above anything a car can reach
constexpr float kGrassTiles = 40;                       // texture repeats across the field
// The terrain is drawn in square patches, each with a stand-in of bigger cells for a camera
// farther than kTerrainDetailReach from it: most of what the chase camera sees lies far off,
// in the fog, and every triangle drawn costs on a phone or the CPU renderer. Where big cells
// would flatten the rim or blur the lane's edge, the stand-in keeps the small ones.
constexpr int kTerrainPatchCells = 20;
static_assert(kTerrainCells % kTerrainPatchCells == 0, "patches cover the terrain");
constexpr float kTerrainDetailReach = 40;
constexpr pw::meshes::Coarsening kTerrainDistant{
    .step = 4, .heightError = 1.0f, .colorError = 0.12f};

// The loop: a ring in the plane x = 0 standing on the lane, its lowest point at kLoopBottom.
// The pieces from the bottom up to kSplitDegrees on either side take turns (LoopGate); angles
// count from the bottom, up the +z side first.
constexpr pw::Vec3 kLoopBottom{0, 0, -30};
constexpr float kLoopRadius = 11;
constexpr float kSplitDegrees = 55;
constexpr int kDegreesPerSegment = 3;  // one cross-section every 3°
constexpr float kGateOpenHeight = 8;
constexpr float kGateSink = 6;
constexpr float kGateSpeed = 12;
constexpr float kZoneMargin = 2.5f;  // around a piece, the car keeps it from rising
// Walls that keep a car from reaching the ring anywhere but along the lane: a car that touched
// it from the side or slid under a raised end would be held in the ring's plane, sideways or
// wedged. Guards line both sides of the low pieces; a brace closes the high end of each, its
// top tucked under the driving surface (3.8 m up at the brace's inner face): flush with it, it
// caught a car coming down the ring and swung it across the lane.
constexpr float kGuardHeight = 1.4f, kGuardThickness = 0.4f, kGuardGap = 0.1f;
constexpr float kBraceHeight = 3.5f, kBraceDepth = 0.6f;
constexpr pw::Color kGuardColor{0.2f, 0.22f, 0.3f, 1};
// Loop-exit volumes on the lane before and after the loop, clear of the ring.
constexpr pw::Vec3 kExitCubeSize{8, 3, 3};
constexpr float kExitCubeDistance = 14.5f;  // from the loop's bottom along z

// The special balls: one on the loop's far side, two on hills.
constexpr float kSpecialRadius = 1.2f;  // trigger
constexpr float kSpecialHover = 1.6f;   // centre above the ground
constexpr float kSpecialBallRadius = 0.75f, kSpecialHaloRadius = 1.15f, kGlintRing = 1.45f;
struct Spot {
  float x, z;
};
constexpr Spot kSpecialSpots[] = {{0, -14}, {62, 38}, {-58, -46}};

// Colours and looks.
constexpr pw::Color kLaneColor{0.93f, 0.86f, 0.62f, 1};
constexpr pw::Color kMeadowColor{0.62f, 0.9f, 0.52f, 1};
constexpr pw::Color kHillColor{0.78f, 1.0f, 0.6f, 1};
constexpr pw::Color kRimColor{0.55f, 0.62f, 0.5f, 1};
constexpr pw::Color kTrackColor{0.9f, 0.92f, 0.96f, 1};
constexpr pw::Color kRailColor{1.0f, 0.55f, 0.15f, 1};
constexpr pw::Color kSpecialColor{1.0f, 0.72f, 0.12f, 1};
constexpr pw::Color kSpecialGlow{1.0f, 0.45f, 0.95f, 0.28f};  // a translucent pink halo
constexpr int kGlints = 6;
constexpr int kStars = 700;
// The road along the lane: a strip just above the flat ground, up to the loop and on from it.
constexpr float kRoadWidth = 7, kRoadLift = 0.03f, kRoadStep = 2, kRoadTexture = 6;
constexpr float kRoadStartZ = -96, kRoadEndZ = 88;
constexpr pw::Color kRoadColor{0.72f, 0.62f, 0.5f, 1};
// Floodlights: four posts beside the lane and the middle of the field, clear of the loop.
constexpr Spot kFloodlights[] = {{-16, -46}, {16, -46}, {-34, 28}, {34, 28}};
constexpr float kPoleHeight = 11, kPoleRadius = 0.22f;
constexpr pw::Vec3 kLampHeadSize{1.6f, 0.45f, 0.9f};
constexpr pw::Color kPoleColor{0.25f, 0.27f, 0.32f, 1};
constexpr pw::Color kLampColor{1.0f, 0.82f, 0.55f, 1};
constexpr pw::Color kLampGlow{0.9f, 0.7f, 0.45f, 1};
constexpr float kLampIntensity = 1.3f, kLampRange = 42, kGlowSize = 12;

// [SECTION] the terrain

float Smoothstep(float a, float b, float v) {
  const float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Hills(float x, float z) {
  return 2.0f * std::sin(0.057f * x + 0.7f) * std::cos(0.043f * z - 1.1f) +
         1.3f * std::sin(0.032f * (x + z) + 0.4f) + 0.7f * std::cos(0.11f * x - 0.077f * z);
}

float RimRise(float x, float z) {
  const float d = std::max(std::fabs(x), std::fabs(z));
  if (d <= kRimStart) return 0;
  const float s = (d - kRimStart) / (kFieldHalf - kRimStart);
  return kRimHeight * s * s;
}

float TerrainHeight(float x, float z) {
  return Hills(x, z) * Smoothstep(kLaneFlat, kLaneBlend, std::fabs(x)) + RimRise(x, z);
}

pw::Color Mix(pw::Color a, pw::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

pw::Color TerrainColor(float x, float z, float y) {
  const float lane = 1 - Smoothstep(kLaneFlat - 4, kLaneFlat + 2, std::fabs(x));
  pw::Color c = Mix(kMeadowColor, kHillColor, Smoothstep(-2, 3, y));
  c = Mix(c, kLaneColor, lane);
  return Mix(c, kRimColor, Smoothstep(0, kRimHeight * 0.5f, RimRise(x, z)));
}

void BuildTerrain(pw::World& world) {
  pw::SceneObject& terrain = world.CreateObject("Terrain");
  terrain.SetTag(tag::kTerrain);
  const pw::Mesh field = pw::meshes::Heightfield(kTerrainCells, kTerrainCells, kTerrainCell,
                                                 TerrainHeight, TerrainColor, kGrassTiles);
  auto material = pw::Material::Make(pw::Color::White(), textures::kGrass);
  material->vertexColors = true;
  material->specular = 0.05f;
  for (int j = 0; j < kTerrainCells; j += kTerrainPatchCells)
    for (int i = 0; i < kTerrainCells; i += kTerrainPatchCells) {
      pw::SceneObject& patch = world.CreateObject("Terrain patch");
      patch.SetParent(&terrain);
      auto patchMesh = [&](const pw::meshes::Coarsening& how) {
        return std::make_shared<pw::Mesh>(pw::meshes::HeightfieldPatch(
            field, kTerrainCells, i, j, kTerrainPatchCells, kTerrainPatchCells, how));
      };
      auto& drawn = patch.Add<pw::MeshRenderer>(patchMesh({}), material);
      drawn.distantMesh = patchMesh(kTerrainDistant);
      drawn.distantBeyond = kTerrainDetailReach;
    }

  pw::HeightfieldCollider::Def ground;
  ground.columns = ground.rows = kTerrainCells + 1;
  ground.spacing = kTerrainCell;
  ground.center = {-kFieldHalf, 0, -kFieldHalf};
  for (int j = 0; j <= kTerrainCells; ++j)
    for (int i = 0; i <= kTerrainCells; ++i)
      ground.heights.push_back(TerrainHeight(-kFieldHalf + kTerrainCell * static_cast<float>(i),
                                             -kFieldHalf + kTerrainCell * static_cast<float>(j)));
  terrain.Add<pw::HeightfieldCollider>(std::move(ground));

  // Invisible walls on the rim, in case a car ever gets up there.
  const float at = kFieldHalf + kWallThickness * 0.5f, span = 2 * kFieldHalf + 2 * kWallThickness;
  const struct {
    pw::Vec3 centre, size;
  } walls[] = {{{at, 0, 0}, {kWallThickness, kWallHeight, span}},
               {{-at, 0, 0}, {kWallThickness, kWallHeight, span}},
               {{0, 0, at}, {span, kWallHeight, kWallThickness}},
               {{0, 0, -at}, {span, kWallHeight, kWallThickness}}};
  for (const auto& w : walls) {
    pw::SceneObject& o = world.CreateObject("Rim Wall", &terrain);
    o.GetTransform().SetPosition(w.centre);
    o.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = w.size});
  }
}

// A flat strip along z from z0 to z1, kRoadStep long per row (so that lamps light it per vertex
// as they light the ground), the texture repeating every kRoadTexture metres.
pw::Mesh RoadStrip(float z0, float z1) {
  pw::Mesh m;
  const int rows = std::max(1, static_cast<int>(std::ceil((z1 - z0) / kRoadStep)));
  for (int k = 0; k <= rows; ++k) {
    const float z = z0 + (z1 - z0) * static_cast<float>(k) / static_cast<float>(rows);
    for (float side : {-0.5f, 0.5f}) {
      m.positions.push_back({side * kRoadWidth, kRoadLift, z});
      m.normals.push_back(pw::Vec3::Up());
      m.uvs.push_back({side + 0.5f, (z - z0) / kRoadTexture});
    }
    if (k == 0) continue;
    const auto b = static_cast<uint32_t>(2 * k);
    for (uint32_t i : {b - 2, b, b - 1, b - 1, b, b + 1}) m.indices.push_back(i);
  }
  return m;
}

// The road in two stretches, stopping short of the loop, whose track lies on the ground.
void BuildRoad(pw::World& world) {
  auto look = pw::Material::Make(kRoadColor, textures::kTrack);
  look->specular = 0.1f;
  const float before = kLoopBottom.z - kLoopRadius - 0.5f,
              after = kLoopBottom.z + kLoopRadius + 0.5f;
  for (auto [z0, z1] : {std::pair{kRoadStartZ, before}, std::pair{after, kRoadEndZ}})
    world.CreateObject("Road").Add<pw::MeshRenderer>(std::make_shared<pw::Mesh>(RoadStrip(z0, z1)),
                                                     look);
}

// [SECTION] the sky and the lights

void BuildSky(pw::World& world) {
  pw::SceneObject& sun = world.CreateObject("Moon Light");
  sun.GetTransform().SetRotation(pw::Quat::Euler(52, -35, 0));
  auto& light = sun.Add<pw::Light>();
  light.kind = pw::Light::Kind::Sun;
  light.color = {0.92f, 0.95f, 1.0f, 1};
  light.intensity = 1.0f;
  auto& ambient = world.CreateObject("Ambient Light").Add<pw::Light>();
  ambient.kind = pw::Light::Kind::Ambient;
  ambient.color = {0.55f, 0.6f, 0.8f, 1};
  ambient.intensity = 0.45f;

  // Soft round points added to whatever the camera cleared to, the wave flash included.
  auto starLook = pw::Material::FromShader("Sky");
  starLook->additive = true;
  starLook->texture = pw::textures::kGlow;
  pw::SceneObject& stars = world.CreateObject("Stars");
  stars.Add<pw::MeshRenderer>(std::make_shared<pw::Mesh>(pw::meshes::StarDome(kStars, 400, 7)),
                              starLook);
}

// [SECTION] the floodlights

// A sprite quad in the x-y plane (drawn facing the camera).
pw::Mesh Sprite(float size) {
  pw::Mesh m = pw::meshes::Quad(size, size);
  for (auto& p : m.positions) p = {p.x, -p.z, 0};
  for (auto& n : m.normals) n = {0, 0, -1};
  return m;
}

// Tall lamps around the field: a pool of warm light on the grass below each, and a glow that
// shows from afar.
void BuildFloodlights(pw::World& world) {
  auto poleLook = pw::Material::Make(kPoleColor);
  auto headLook = pw::Material::Make(kLampColor);
  headLook->unlit = true;
  auto glowLook = pw::Material::Make(kLampGlow, pw::textures::kGlow);
  glowLook->unlit = glowLook->additive = glowLook->faceCamera = glowLook->doubleSided = true;
  glowLook->fog = false;  // fog would add its own colour; the glow carries far
  auto pole = std::make_shared<pw::Mesh>(pw::meshes::Cylinder(kPoleRadius, kPoleHeight, 10));
  auto head = std::make_shared<pw::Mesh>(pw::meshes::RoundedBox(kLampHeadSize, 0.12f));
  auto glow = std::make_shared<pw::Mesh>(Sprite(kGlowSize));
  for (const auto& at : kFloodlights) {
    pw::SceneObject& lamp = world.CreateObject("Floodlight");
    lamp.GetTransform().SetPosition({at.x, TerrainHeight(at.x, at.z), at.z});
    pw::SceneObject& post = world.CreateObject("Pole", &lamp);
    post.SetTag(tag::kObstacle);
    post.GetTransform().SetLocalPosition({0, kPoleHeight * 0.5f, 0});
    post.Add<pw::MeshRenderer>(pole, poleLook);
    post.Add<pw::BoxCollider>(
        pw::BoxCollider::Def{.size = {2 * kPoleRadius, kPoleHeight, 2 * kPoleRadius}});
    pw::SceneObject& top = world.CreateObject("Lamp", &lamp);
    top.GetTransform().SetLocalPosition({0, kPoleHeight, 0});
    top.Add<pw::MeshRenderer>(head, headLook);
    auto& light = top.Add<pw::Light>();
    light.kind = pw::Light::Kind::Point;
    light.color = kLampColor;
    light.intensity = kLampIntensity;
    light.range = kLampRange;
    pw::SceneObject& halo = world.CreateObject("Glow", &top);
    halo.GetTransform().SetLocalPosition({0, -0.3f, 0});
    halo.Add<pw::MeshRenderer>(glow, glowLook);
  }
}

// [SECTION] the loop

struct LoopLooks {
  field::TrackProfile profile;
  std::shared_ptr<pw::Material> material;
};

LoopLooks MakeLoopLooks() {
  LoopLooks l;
  l.profile.trackColor = kTrackColor;
  l.profile.railColor = kRailColor;
  l.material = pw::Material::Make(pw::Color::White(), textures::kTrack);
  l.material->vertexColors = true;
  l.material->specular = 0.4f;
  return l;
}

std::vector<field::TrackFrame> RingFrames(float from, float to) {
  const int segments = std::max(2, static_cast<int>((to - from) / kDegreesPerSegment));
  return field::ArcFrames(kLoopBottom + pw::Vec3{0, kLoopRadius, 0}, kLoopRadius, from, to,
                          segments);
}

// A piece of the ring as the player sees it, from `from` to `to` degrees.
pw::SceneObject& BuildLoopLooks(pw::World& world, const char* name, float from, float to,
                                const LoopLooks& looks) {
  pw::SceneObject& piece = world.CreateObject(name);
  piece.SetTag(tag::kLoop);
  piece.Add<pw::MeshRenderer>(
      std::make_shared<pw::Mesh>(field::TrackMesh(RingFrames(from, to), looks.profile)),
      looks.material);
  return piece;
}

// The part of the ring a car can touch, one welded mesh from `from` to `to` degrees.
pw::SceneObject& BuildLoopCollider(pw::World& world, const char* name, float from, float to,
                                   const LoopLooks& looks) {
  pw::SceneObject& ring = world.CreateObject(name);
  ring.SetTag(tag::kLoop);
  ring.Add<pw::MeshCollider>(field::TrackCollider(RingFrames(from, to), looks.profile));
  return ring;
}

// The box around a piece of the ring between two angles, widened by the zone margin.
void PieceZone(float from, float to, pw::Vec3& lo, pw::Vec3& hi) {
  lo = {1e9f, 1e9f, 1e9f};
  hi = {-1e9f, -1e9f, -1e9f};
  for (const auto& f : RingFrames(from, to)) {
    lo = {std::min(lo.x, f.origin.x), std::min(lo.y, f.origin.y), std::min(lo.z, f.origin.z)};
    hi = {std::max(hi.x, f.origin.x), std::max(hi.y, f.origin.y), std::max(hi.z, f.origin.z)};
  }
  const float m = kZoneMargin, half = MakeLoopLooks().profile.width * 0.5f;
  lo = lo - pw::Vec3{half + m, m, m};
  hi = hi + pw::Vec3{half + m, m, m};
}

void BuildLoopExitCube(pw::World& world, float dz, pw::SceneObject& car) {
  pw::SceneObject& cube = world.CreateObject("LoopExitCube");
  cube.GetTransform().SetPosition(kLoopBottom + pw::Vec3{0, kExitCubeSize.y * 0.5f, dz});
  cube.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = kExitCubeSize, .isTrigger = true});
  cube.Add<LoopExitCube>().purrwagon_root = &car;
}

pw::SceneObject& BuildWall(pw::World& world, const char* name, pw::Vec3 centre, pw::Vec3 size,
                           const std::shared_ptr<pw::Material>& look,
                           pw::SceneObject* parent = nullptr) {
  pw::SceneObject& wall = world.CreateObject(name, parent);
  wall.SetTag(tag::kObstacle);  // for the autopilot, which steers round them
  wall.GetTransform().SetPosition(centre);
  wall.Add<pw::BoxCollider>(pw::BoxCollider::Def{.size = size});
  wall.Add<pw::MeshRenderer>(std::make_shared<pw::Mesh>(pw::meshes::RoundedBox(size, 0.08f)), look);
  return wall;
}

void BuildLoopWalls(pw::World& world, const LoopLooks& looks, pw::SceneObject& entry,
                    pw::SceneObject& exit) {
  const float reach = kLoopRadius * std::sin(kSplitDegrees * pw::kDegToRad);
  const float edge = looks.profile.width * 0.5f + looks.profile.railWidth;
  const float guardX = edge + kGuardGap + kGuardThickness * 0.5f;
  const auto look = pw::Material::Make(kGuardColor);
  for (float side : {-1.0f, 1.0f})
    BuildWall(world, "Loop Guard", kLoopBottom + pw::Vec3{side * guardX, kGuardHeight * 0.5f, 0},
              {kGuardThickness, kGuardHeight, 2 * reach + kGuardThickness}, look);
  // Each brace rides on its piece, so that it sinks out of the way with it.
  const pw::Vec3 brace{2 * edge, kBraceHeight, kBraceDepth};
  const float braceZ = reach - kBraceDepth * 0.5f - 0.1f;
  BuildWall(world, "Loop Brace", kLoopBottom + pw::Vec3{0, kBraceHeight * 0.5f, braceZ}, brace,
            look, &entry);
  BuildWall(world, "Loop Brace", kLoopBottom + pw::Vec3{0, kBraceHeight * 0.5f, -braceZ}, brace,
            look, &exit);
}

void BuildLoop(pw::World& world, pw::SceneObject& car) {
  const LoopLooks looks = MakeLoopLooks();
  const float low = kSplitDegrees, high = 360 - kSplitDegrees;
  BuildLoopLooks(world, "Loop", low, high, looks);

  auto& gate = world.CreateObject("LoopGate").Add<LoopGate>();
  gate.purrwagon_root = &car;
  gate.openHeight = kGateOpenHeight;
  gate.sinkDepth = kGateSink;
  gate.speed = kGateSpeed;
  gate.entry.visual = &BuildLoopLooks(world, "Loop Entry", 0, low, looks);
  gate.exit.visual = &BuildLoopLooks(world, "Loop Exit", high, 360, looks);
  gate.entry.collider = &BuildLoopCollider(world, "Loop Ring In", 0, high, looks);
  gate.exit.collider = &BuildLoopCollider(world, "Loop Ring Out", low, 360, looks);
  PieceZone(0, low, gate.entry.zoneMin, gate.entry.zoneMax);
  PieceZone(high, 360, gate.exit.zoneMin, gate.exit.zoneMax);
  BuildLoopWalls(world, looks, *gate.entry.visual, *gate.exit.visual);

  BuildLoopExitCube(world, -kExitCubeDistance, car);
  BuildLoopExitCube(world, kExitCubeDistance, car);
}

// [SECTION] the special balls

struct SpecialLooks {
  std::shared_ptr<pw::Mesh> ball, halo, glint;
  std::shared_ptr<pw::Material> gold, glow, white;
};

SpecialLooks MakeSpecialLooks() {
  SpecialLooks l;
  l.ball = std::make_shared<pw::Mesh>(pw::meshes::Sphere(kSpecialBallRadius, 12, 10));
  l.halo = std::make_shared<pw::Mesh>(pw::meshes::Sphere(kSpecialHaloRadius, true));
  l.glint = std::make_shared<pw::Mesh>(pw::meshes::Box({0.5f, 0.08f, 0.08f}));
  l.glint->Append(pw::meshes::Box({0.08f, 0.5f, 0.08f}));  // a four-pointed star
  l.gold = pw::Material::Make(kSpecialColor);
  l.gold->emission = 0.6f;
  l.gold->specular = 0.9f;
  l.glow = pw::Material::Make(kSpecialGlow);
  l.glow->unlit = true;
  l.white = pw::Material::Make(pw::Color::White());
  l.white->unlit = true;
  return l;
}

// A trigger volume with the rule, and a spinning, bobbing gold ball in a soft halo, ringed by
// star-shaped glints.
void BuildSpecialBall(pw::World& world, const Spot& s, const SpecialLooks& l) {
  pw::SceneObject& o = world.CreateObject("Specialball");
  o.GetTransform().SetPosition({s.x, TerrainHeight(s.x, s.z) + kSpecialHover, s.z});
  o.Add<pw::SphereCollider>(pw::SphereCollider::Def{.radius = kSpecialRadius, .isTrigger = true});
  o.Add<SpecialballScript>();
  pw::SceneObject& look = world.CreateObject("Sparkle", &o);
  look.Add<pw::MeshRenderer>(l.ball, l.gold);
  look.Add<Sparkle>();
  world.CreateObject("Halo", &look).Add<pw::MeshRenderer>(l.halo, l.glow);
  for (int i = 0; i < kGlints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kGlints;
    pw::SceneObject& g = world.CreateObject("Glint", &look);
    g.GetTransform().SetLocalPosition(
        {kGlintRing * std::cos(a), 0.5f * std::sin(3 * a), kGlintRing * std::sin(a)});
    g.GetTransform().SetLocalRotation(pw::Quat::Euler(0, -a * pw::kRadToDeg, 45));
    g.Add<pw::MeshRenderer>(l.glint, l.white);
  }
}

void BuildSpecialBalls(pw::World& world) {
  const SpecialLooks looks = MakeSpecialLooks();
  for (const Spot& s : kSpecialSpots) BuildSpecialBall(world, s, looks);
}

// [SECTION] the spawners and the car's rules

pw::SoundSource& Sound(pw::World& world, const char* object, const char* clip, float volume) {
  auto& s = world.CreateObject(object).Add<pw::SoundSource>();
  s.clip = clip;
  s.clipLength = content::ClipDuration(clip);
  s.volume = volume;
  return s;
}

void BuildSpawners(pw::World& world, PlaySceneRefs& refs) {
  pw::SceneObject& spawner = world.CreateObject("GoodballSpawner");
  auto& goodballs = spawner.Add<LoadGoodballs>();
  goodballs.cam = refs.camera;
  goodballs.LoadBallsSound = &spawner.Add<pw::SoundSource>();
  goodballs.LoadBallsSound->clip = clips::kWhoosh;
  goodballs.LoadBallsSound->clipLength = content::ClipDuration(clips::kWhoosh);
  goodballs.LoadBallsSound->volume = 0.7f;
  refs.scripts->Add<LoadBadballs>();
}

void AddContactRules(pw::World& world, PlaySceneRefs& refs) {
  auto& rules = refs.car->Add<CollisionScript>();
  rules.CollisionGoodballSound = refs.catchSound;
  rules.CollisionBadballSound = &Sound(world, "CollisionBadball", clips::kThud, 0.9f);
  rules.purrwagon_prefab = refs.carModel;
  rules.Scripts = refs.scripts;
  rules.MotorSoundAudioSource = refs.motorSound;
  rules.Music1 = refs.driveMusic;
  rules.Music2 = refs.loopMusic;
}

}  // namespace

float PlayGroundHeight(float x, float z) {
  return TerrainHeight(x, z);
}

float PlayFieldHalfSize() {
  return kFieldHalf;
}

void BuildPlayField(pw::World& world, PlaySceneRefs& refs) {
  if (auto* physics = pw::PhysicsWorld::Of(world)) {
    physics->IgnoreLayerCollision(kBadballLayer, kGoodballLayer);
    physics->IgnoreLayerCollision(kBadballLayer, kBadballLayer);
  }
  BuildPlayCar(world, refs);
  if (!refs.scripts) refs.scripts = &world.CreateObject("Scripts");
  BuildSky(world);
  BuildTerrain(world);
  BuildRoad(world);
  BuildFloodlights(world);
  BuildLoop(world, *refs.car);
  BuildSpecialBalls(world);
  BuildSpawners(world, refs);
  AddContactRules(world, refs);
}

}  // namespace purrwagon
