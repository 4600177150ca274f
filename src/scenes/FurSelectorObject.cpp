/*
 * Fills the selector's material slots in FurTable order, so slot i wears the texture named
 * FurTable::Name(i).
 */
#include "scenes/FurSelectorObject.hpp"

#include "cosmetics/FurTable.hpp"
#include "game/ObjectNames.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

FurSelectorScript& BuildFurSelector(pw::World& world) {
  auto& selector = world.CreateObject(objectname::kFurSelector).Add<FurSelectorScript>();
  selector.AllFursUnlocked = false;
  for (int i = 0; i < FurTable::kCount; ++i) {
    auto material = pw::Material::Make(pw::Color::White(), FurTable::Name(i));
    // Only the material's label gets the prefix; the texture keeps the bare table name.
    material->name = std::string("Fur ") + FurTable::Name(i);
    *selector.MaterialField(i) = std::move(material);
  }
  return selector;
}

}  // namespace purrwagon
