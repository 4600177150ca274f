#include "scenes/FurSelectorObject.hpp"

#include "cosmetics/FurTable.hpp"
#include "platform/render/ProceduralTextures.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

FurSelectorScript& BuildFurSelector(pw::World& world) {
  auto& selector = world.CreateObject("FurSelector").Add<FurSelectorScript>();
  selector.AllFursUnlocked = false;
  for (int i = 0; i < FurTable::kCount; ++i) {
    auto material = pw::Material::Make(pw::Color::White(), pw::textures::FurName(i));
    material->name = std::string("Fur ") + FurTable::kNames[static_cast<size_t>(i)];
    *selector.MaterialField(i) = std::move(material);
  }
  return selector;
}

}  // namespace purrwagon
