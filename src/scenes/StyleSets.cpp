#include "platform/world/World.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

// Sizes are set by the screens before every draw; the look (face, alignment) is set here.
void SetUpStyleSets(pw::World& world) {
  pw::StyleSet& hud = world.Skin("HUD");
  auto style = [&](const char* name, pw::TextAlign align) {
    pw::TextStyle& s = hud.GetStyle(name);
    s.font = "display";
    s.align = align;
    s.textColor = pw::Color::White();
  };
  style("MyStyleCenter", pw::TextAlign::Center);
  style("MyStyleLeft", pw::TextAlign::Left);
  style("MyStyleRight", pw::TextAlign::Right);
  style("MyStyleCenterTst", pw::TextAlign::Center);
  style("medium", pw::TextAlign::Left);
  hud.GetStyle("medium").fontSize = 24;
}

}  // namespace purrwagon
