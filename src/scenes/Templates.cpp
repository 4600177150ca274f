#include "hud/GUI_DecreaseTime.hpp"
#include "hud/GUI_IncreaseScore.hpp"
#include "hud/GUI_IncreaseScoreSpecial.hpp"
#include "hud/GUI_IncreaseTime.hpp"
#include "hud/GUI_IncreaseTimeSpecial.hpp"
#include "platform/core/World.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

namespace {
template <class Label>
void RegisterLabel(pw::World& world, const char* name) {
  world.RegisterTemplate(name, [&world](pw::SceneObject& o) {
    auto& label = o.Add<Label>();
    label.MySkin = &world.Skin("HUD");
  });
}
}  // namespace

void RegisterTemplates(pw::World& world) {
  RegisterLabel<GUI_IncreaseScore>(world, "GUI_IncreaseScore");
  RegisterLabel<GUI_IncreaseScoreSpecial>(world, "GUI_IncreaseScoreSpecial");
  RegisterLabel<GUI_IncreaseTime>(world, "GUI_IncreaseTime");
  RegisterLabel<GUI_IncreaseTimeSpecial>(world, "GUI_IncreaseTimeSpecial");
  RegisterLabel<GUI_DecreaseTime>(world, "GUI_DecreaseTime");
}

}  // namespace purrwagon
