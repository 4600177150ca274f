// The visible car: its named parts, their shapes and materials, and that it carries no physics.
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "scenes/CarModel.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

class CarModelTest : public testing::GameFixture {
 protected:
  // World-space bounds of a part's mesh (the model stands at the origin, unturned).
  pw::Bounds WorldBounds(const pw::SceneObject& part) {
    pw::Bounds b = part.Get<pw::MeshRenderer>()->mesh->GetBounds();
    pw::Vec3 at = part.GetTransform().Position();
    return {b.min + at, b.max + at};
  }
  void ForEach(pw::SceneObject& o, const std::function<void(pw::SceneObject&)>& fn) {
    fn(o);
    for (auto* c : o.Children()) ForEach(*c, fn);
  }
};

TEST_F(CarModelTest, HasTheFurredPartsTheFaceAndFourWheelsAndNothingButRenderers) {
  pw::SceneObject& parent = World().CreateObject("purrwagon_root");
  pw::SceneObject& root = BuildCarModel(World(), &parent);
  EXPECT_EQ(root.Parent(), &parent);
  for (const char* name : {"body", "Symmetry", "Joint", "Eye_L", "Eye_R", "Nose"}) {
    pw::SceneObject* part = root.FindChild(name);
    ASSERT_NE(part, nullptr) << name;
    auto* r = part->Get<pw::MeshRenderer>();
    ASSERT_NE(r, nullptr) << name;
    EXPECT_GT(r->mesh->TriangleCount(), 50u) << name;
    EXPECT_EQ(r->mesh->normals.size(), r->mesh->positions.size()) << name;
  }
  EXPECT_EQ(root.FindChild("Eye_L")->Parent(), root.FindChild("Symmetry"));
  // The three furred parts share one material wearing the first fur.
  auto fur = root.FindChild("body")->Get<pw::MeshRenderer>()->material;
  EXPECT_EQ(fur->texture, "BROWNY");
  EXPECT_EQ(root.FindChild("Symmetry")->Get<pw::MeshRenderer>()->material, fur);
  EXPECT_EQ(root.FindChild("Joint")->Get<pw::MeshRenderer>()->material, fur);
  EXPECT_NE(root.FindChild("Eye_L")->Get<pw::MeshRenderer>()->material, fur);

  int components = 0, renderers = 0;
  ForEach(root, [&](pw::SceneObject& o) {
    components += static_cast<int>(o.Components().size());
    renderers += o.Get<pw::MeshRenderer>() ? 1 : 0;
  });
  EXPECT_EQ(components, renderers);  // no bodies, colliders or wheels of the physics layer
}

TEST_F(CarModelTest, TheWheelsTouchTheGroundAndTheFaceLooksForward) {
  pw::SceneObject& root = BuildCarModel(World(), nullptr);
  for (size_t i = 0; i < CarModel::kWheelNames.size(); ++i) {
    pw::SceneObject* wheel = root.FindChild(CarModel::kWheelNames[i]);
    ASSERT_NE(wheel, nullptr) << CarModel::kWheelNames[i];
    pw::Bounds b = WorldBounds(*wheel);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-3) << i;
    EXPECT_NEAR(b.Size().x, CarModel::kWheelWidth + 0.02f, 1e-3) << i;  // the axle runs along x
    EXPECT_NEAR(b.Size().z, 2 * CarModel::kWheelRadius, 1e-3) << i;
  }
  pw::Bounds body = WorldBounds(*root.FindChild("body"));
  pw::Bounds face = WorldBounds(*root.FindChild("Symmetry"));
  pw::Bounds tail = WorldBounds(*root.FindChild("Joint"));
  EXPECT_GT(body.min.y, 0.2f);
  EXPECT_GT(face.max.z, body.max.z);  // the head stands out at the front
  // The ears rise above the round head (0.42 in radius) around the part's origin.
  EXPECT_GT(face.max.y, root.FindChild("Symmetry")->GetTransform().Position().y + 0.55f);
  EXPECT_LT(tail.min.z, body.min.z);  // the tail sticks out at the back
  EXPECT_GT(tail.max.y, body.max.y);  // and curls upwards
}

TEST_F(CarModelTest, TheTitleShowsTheCarTurningSlowlyBeforeItsCamera) {
  Load(kTitle);
  pw::SceneObject* showcase = World().Find("CarShowcase");
  ASSERT_NE(showcase, nullptr);
  ASSERT_NE(World().Find("body"), nullptr);
  ASSERT_NE(World().Find("Main Camera"), nullptr);
  Frames(61);
  // Twenty degrees a second: about twenty degrees after one second.
  EXPECT_NEAR(pw::Angle(showcase->GetTransform().Rotation(), pw::Quat::Identity()), 20.0f, 0.5f);
  pw::Transform& cam = World().Find("Main Camera")->GetTransform();
  pw::Vec3 toCar = pw::Normalized(pw::Vec3{0, 0.75f, 0} - cam.Position());
  EXPECT_GT(pw::Dot(cam.Forward(), toCar), 0.999f);
}

}  // namespace
}  // namespace purrwagon
