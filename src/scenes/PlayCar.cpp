#include "platform/core/World.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "scenes/PlayScene.hpp"

namespace purrwagon {

namespace {
// [SECTION] tuning of the car
constexpr pw::Vec3 kCarStart{0.0f, 0.5f, 0.0f};
}  // namespace

void BuildPlayCar(pw::World& world, PlaySceneRefs& refs) {
  pw::SceneObject& car = world.CreateObject("purrwagon_root");
  car.SetTag("Player");
  car.GetTransform().SetPosition(kCarStart);
  refs.car = &car;

  pw::SceneObject& left = world.CreateObject("CanvasButtonsLeftHanded");
  left.Add<pw::ButtonCanvas>();
  pw::SceneObject& right = world.CreateObject("CanvasButtonsRightHanded");
  right.Add<pw::ButtonCanvas>();
  right.SetActive(false);
  refs.canvasLeftHanded = &left;
  refs.canvasRightHanded = &right;
}

}  // namespace purrwagon
