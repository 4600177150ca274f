#include <cmath>
#include <memory>

#include "field/BadballScript.hpp"
#include "field/GoodballScript.hpp"
#include "game/Tags.hpp"
#include "game/TemplateNames.hpp"
#include "hud/GUI_DecreaseTime.hpp"
#include "hud/GUI_IncreaseScore.hpp"
#include "hud/GUI_IncreaseScoreSpecial.hpp"
#include "hud/GUI_IncreaseTime.hpp"
#include "hud/GUI_IncreaseTimeSpecial.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/BlobShadow.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshBuilders.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/RescueBurst.hpp"

namespace purrwagon {

namespace {
template <class Label>
void RegisterLabel(pw::World& world, const char* name) {
  world.RegisterTemplate(name, [&world](pw::SceneObject& o) {
    auto& label = o.Add<Label>();
    label.MySkin = &world.Skin("HUD");
  });
}

// [SECTION] the balls
// Good balls roll about under the random push: heavy and damped enough to wander, not to fly.
constexpr pw::RigidBody::Def kGoodballBody{.mass = 8, .drag = 1.2f, .angularDrag = 0.6f};
constexpr float kGoodballRadius = 0.7f;
constexpr float kGoodballGlow = 0.18f;
// Bad balls are moved by setting their position, so their collider is a trigger: a hit is
// reported like a touch but never pushes the car (a position set directly pushes like an
// infinite mass).
constexpr float kBadballRadius = 0.6f;
constexpr float kBadballGlow = 0.35f;
// Both kinds cast a soft round shadow, reaching a little past the ball.
constexpr pw::BlobShadow::Def kBallShadow{.strength = 0.55f, .roundness = 2, .spread = 1.24f};

// A low-poly ball drawn with all its kind in one instanced call, and its shadow.
pw::MeshRenderer& AddBallLooks(pw::SceneObject& o, const std::shared_ptr<pw::Mesh>& mesh,
                               const std::shared_ptr<pw::Material>& material) {
  auto& r = o.Add<pw::MeshRenderer>(mesh, material);
  r.instanced = true;
  o.Add<pw::BlobShadow>(kBallShadow);
  return r;
}

std::shared_ptr<pw::Material> BallMaterial(pw::Color color, float glow) {
  auto m = pw::Material::Make(color);
  m->emission = glow;
  m->specular = 0.6f;
  return m;
}

void RegisterBalls(pw::World& world) {
  auto good = std::make_shared<pw::Mesh>(pw::meshes::Sphere(kGoodballRadius, true));
  auto goodLook = BallMaterial(pw::Color::Yellow(), kGoodballGlow);
  world.RegisterTemplate(templates::kGoodball, [good, goodLook](pw::SceneObject& o) {
    o.SetTag(tag::kGoodball);
    o.SetLayer(kGoodballLayer);
    o.Add<pw::RigidBody>(kGoodballBody);
    o.Add<pw::SphereCollider>(pw::SphereCollider::Def{.radius = kGoodballRadius});
    AddBallLooks(o, good, goodLook);
    o.Add<GoodballScript>();
  });
  auto bad = std::make_shared<pw::Mesh>(pw::meshes::Sphere(kBadballRadius, true));
  auto badLook = BallMaterial(pw::Color::Red(), kBadballGlow);
  auto targets = std::make_shared<BadballTargets>();  // one search per frame for all of them
  world.RegisterTemplate(templates::kBadball, [bad, badLook, targets](pw::SceneObject& o) {
    o.SetTag(tag::kBadball);
    o.SetLayer(kBadballLayer);
    o.Add<pw::SphereCollider>(pw::SphereCollider::Def{.radius = kBadballRadius, .isTrigger = true});
    AddBallLooks(o, bad, badLook);
    o.Add<BadballScript>().targets = targets;
  });
}

// [SECTION] the sparkle of a rescued car: star-shaped glints in a ring round where it lands
constexpr int kRescueGlints = 12;
constexpr float kRescueGlintSize = 0.7f, kRescueGlintThickness = 0.1f;
constexpr float kRescueRingRadius = 0.5f, kRescueRingHeight = 0.6f, kRescueRingWave = 0.4f;
constexpr pw::Color kRescueGold{1.0f, 0.85f, 0.3f, 1}, kRescuePink{1.0f, 0.5f, 0.95f, 1};

void RegisterRescueSparkle(pw::World& world) {
  auto star = std::make_shared<pw::Mesh>(
      pw::meshes::Box({kRescueGlintSize, kRescueGlintThickness, kRescueGlintThickness}));
  star->Append(pw::meshes::Box({kRescueGlintThickness, kRescueGlintSize, kRescueGlintThickness}));
  std::shared_ptr<pw::Material> looks[2] = {pw::Material::Make(kRescueGold),
                                            pw::Material::Make(kRescuePink)};
  for (auto& m : looks) m->unlit = true;
  world.RegisterTemplate(templates::kRescueSparkle, [&world, star, looks](pw::SceneObject& o) {
    for (int i = 0; i < kRescueGlints; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kRescueGlints;
      pw::SceneObject& g = world.CreateObject("Glint", &o);
      g.GetTransform().SetLocalPosition({kRescueRingRadius * std::cos(a),
                                         kRescueRingHeight + kRescueRingWave * std::sin(3 * a),
                                         kRescueRingRadius * std::sin(a)});
      g.Add<pw::MeshRenderer>(star, looks[i % 2]);
    }
    o.Add<RescueBurst>();
  });
}
}  // namespace

void RegisterTemplates(pw::World& world) {
  RegisterLabel<GUI_IncreaseScore>(world, templates::kIncreaseScore);
  RegisterLabel<GUI_IncreaseScoreSpecial>(world, templates::kIncreaseScoreSpecial);
  RegisterLabel<GUI_IncreaseTime>(world, templates::kIncreaseTime);
  RegisterLabel<GUI_IncreaseTimeSpecial>(world, templates::kIncreaseTimeSpecial);
  RegisterLabel<GUI_DecreaseTime>(world, templates::kDecreaseTime);
  RegisterBalls(world);
  RegisterRescueSparkle(world);
}

}  // namespace purrwagon
