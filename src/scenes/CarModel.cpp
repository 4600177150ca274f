/*
 * Builds the car from generated primitives. Head, tail and wheel are each merged into one mesh by
 * placing primitives in the part's own space and appending them. BuildCarModel then hangs the
 * parts under one root, with the eyes and nose under the face so that they move with it. Body,
 * face and tail share one fur material, and the four wheels share one mesh.
 */
#include "scenes/CarModel.hpp"

#include <cmath>
#include <memory>

#include "content/Furs.hpp"
#include "game/ObjectNames.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

namespace {

// [SECTION] the model's proportions (metres, car space: +z forward, +y up)
constexpr pw::Vec3 kBodySize{1.0f, 0.6f, 1.7f};
constexpr float kBodyRounding = 0.28f;
constexpr pw::Vec3 kBodyCentre{0.0f, 0.7f, 0.0f};
constexpr float kHeadRadius = 0.42f;
constexpr pw::Vec3 kHeadCentre{0.0f, 1.12f, 0.78f};
constexpr float kEarRadius = 0.15f, kEarHeight = 0.32f, kEarTilt = 18.0f;
constexpr pw::Vec3 kEarBase{0.24f, 0.27f, -0.04f};  // right ear mirrored in x
constexpr float kEyeRadius = 0.075f;
// Relative to the head's centre: about 0.40 away, just inside the 0.42 radius, so most of the
// eye's front bulges out of the fur.
constexpr pw::Vec3 kEye{0.16f, 0.09f, 0.36f};
constexpr float kNoseRadius = 0.055f;
constexpr pw::Vec3 kNose{0.0f, -0.04f, 0.47f};
constexpr pw::Vec3 kTailBase{0.0f, 0.86f, -0.8f};
constexpr int kTailSegments = 7;
constexpr float kTailSegmentLength = 0.15f;
constexpr float kTailRootRadius = 0.11f, kTailTipRadius = 0.04f;
constexpr float kTailStartAngle = 25.0f, kTailEndAngle = 105.0f;  // above the -z axis
constexpr pw::Color kTyreColor{0.12f, 0.12f, 0.13f, 1};
constexpr pw::Color kHubColor{0.82f, 0.82f, 0.86f, 1};
constexpr pw::Color kEyeColor{0.04f, 0.04f, 0.05f, 1};
constexpr pw::Color kNoseColor{0.95f, 0.45f, 0.55f, 1};

// A mesh scaled, then rotated, then moved (positions and normals).
pw::Mesh Placed(pw::Mesh m, pw::Vec3 offset, pw::Quat rotation = {}, pw::Vec3 scale = {1, 1, 1}) {
  for (auto& p : m.positions) p = rotation * pw::Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z};
  // Normals are divided by the scale so they stay perpendicular to a stretched surface, then
  // brought back to unit length; no scale component may be 0.
  for (auto& n : m.normals)
    n = pw::Normalized(rotation * pw::Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z});
  for (auto& p : m.positions) p += offset;
  return m;
}

// Creates a child of `parent` at a local position with its own copy of the mesh; the material is
// shared with whoever else holds it.
pw::SceneObject& Part(pw::World& world, const char* name, pw::SceneObject& parent, pw::Vec3 at,
                      const pw::Mesh& mesh, std::shared_ptr<pw::Material> material) {
  pw::SceneObject& o = world.CreateObject(name, &parent);
  o.GetTransform().SetLocalPosition(at);
  o.Add<pw::MeshRenderer>(std::make_shared<pw::Mesh>(mesh), std::move(material));
  return o;
}

pw::Mesh Head() {
  pw::Mesh head = pw::meshes::Sphere(kHeadRadius);
  // Side 1 is the +x ear: a turn of -18 degrees about +z leans its tip towards +x, and side -1
  // mirrors both the base and the tilt, so the ears spread outwards.
  for (float side : {1.0f, -1.0f}) {
    pw::Vec3 base{kEarBase.x * side, kEarBase.y, kEarBase.z};
    pw::Quat tilt = pw::Quat::AngleAxis(-kEarTilt * side, pw::Vec3::Forward());
    head.Append(Placed(pw::meshes::Cone(kEarRadius, kEarHeight), base, tilt));
  }
  // A soft muzzle under the nose.
  head.Append(Placed(pw::meshes::Sphere(0.17f, 16, 10), {0.0f, -0.1f, 0.3f}, {}, {1.3f, 0.8f, 1}));
  return head;
}

// Segments along an arc that rises from backwards to upwards, thinner towards the tip.
pw::Mesh Tail() {
  pw::Mesh tail;
  pw::Vec3 at{};
  for (int i = 0; i < kTailSegments; ++i) {
    // Runs from 0 at the root to exactly 1 at the last segment, which needs at least two segments.
    // With seven, the angle grows by 80 / 6, about 13.3 degrees, each time.
    const float t = static_cast<float>(i) / (kTailSegments - 1);
    const float radius = kTailRootRadius + (kTailTipRadius - kTailRootRadius) * t;
    const float angle = kTailStartAngle + (kTailEndAngle - kTailStartAngle) * t;
    const pw::Vec3 dir{0.0f, std::sin(angle * pw::kDegToRad), -std::cos(angle * pw::kDegToRad)};
    // At 25 degrees this turns +y by -65 about x, giving (0, 0.42, -0.91), the same as `dir`.
    const pw::Quat along = pw::Quat::AngleAxis(angle - 90.0f, pw::Vec3::Right());  // +y → dir
    // A sphere at each joint fills the wedge that opens where two cylinders meet at an angle.
    tail.Append(Placed(pw::meshes::Sphere(radius, 12, 8), at));
    tail.Append(Placed(pw::meshes::Cylinder(radius, kTailSegmentLength, 12),
                       at + dir * (0.5f * kTailSegmentLength), along));
    at += dir * kTailSegmentLength;
  }
  // Rounds off the open end, where `at` now stands after the last segment.
  tail.Append(Placed(pw::meshes::Sphere(kTailTipRadius, 12, 8), at));
  return tail;
}

pw::Mesh Wheel() {
  const pw::Quat axle = pw::Quat::AngleAxis(90.0f, pw::Vec3::Forward());  // y → x
  pw::Mesh tyre =
      Placed(pw::meshes::Cylinder(CarModel::kWheelRadius, CarModel::kWheelWidth, 20), {}, axle);
  tyre.SetColor(kTyreColor);
  // The hub is 0.02 wider than the tyre, so its caps stand 0.01 proud on each side and are not
  // hidden in the tyre's.
  pw::Mesh hub = Placed(
      pw::meshes::Cylinder(CarModel::kWheelRadius * 0.55f, CarModel::kWheelWidth + 0.02f, 16), {},
      axle);
  hub.SetColor(kHubColor);
  tyre.Append(hub);
  return tyre;
}

}  // namespace

pw::SceneObject& BuildCarModel(pw::World& world, pw::SceneObject* parent) {
  pw::SceneObject& root = world.CreateObject(CarModel::kRootName, parent);
  auto fur = pw::Material::Make(pw::Color::White(), content::FurName(0));

  Part(world, objectname::kBody, root, kBodyCentre,
       pw::meshes::RoundedBox(kBodySize, kBodyRounding, 4), fur);
  pw::SceneObject& face = Part(world, objectname::kFace, root, kHeadCentre, Head(), fur);
  auto eyes = pw::Material::Make(kEyeColor);
  eyes->specular = 0.9f;
  Part(world, "Eye_L", face, kEye, pw::meshes::Sphere(kEyeRadius, 12, 8), eyes);
  Part(world, "Eye_R", face, {-kEye.x, kEye.y, kEye.z}, pw::meshes::Sphere(kEyeRadius, 12, 8),
       eyes);
  Part(world, "Nose", face, kNose, pw::meshes::Sphere(kNoseRadius, 12, 8),
       pw::Material::Make(kNoseColor));
  Part(world, objectname::kTail, root, kTailBase, Tail(), fur);

  auto wheelMesh = std::make_shared<pw::Mesh>(Wheel());
  // Tyre and hub colours are stored in the mesh's vertices, so one material serves both.
  auto wheelMaterial = pw::Material::FromShader("VertexColor");
  for (size_t i = 0; i < CarModel::kWheelNames.size(); ++i) {
    pw::SceneObject& wheel = world.CreateObject(CarModel::kWheelNames[i], &root);
    wheel.GetTransform().SetLocalPosition(CarModel::kWheelPositions[i]);
    wheel.Add<pw::MeshRenderer>(wheelMesh, wheelMaterial);
  }
  return root;
}

}  // namespace purrwagon
