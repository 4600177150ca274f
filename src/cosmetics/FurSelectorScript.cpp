#include "cosmetics/FurSelectorScript.hpp"

#include "cosmetics/FurTable.hpp"
#include "game/ObjectNames.hpp"
#include "game/PrefKeys.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/world/World.hpp"

namespace purrwagon {

void FurSelectorScript::OnSceneLoaded(const std::string& sceneName) {
  if (sceneName != "Start" && sceneName != "Level1") return;
  NumberOfFurMaterials = FurTable::kCount;
  purrwagon_body = World().Find(objectname::kBody);
  purrwagon_Symmetry = World().Find(objectname::kFace);
  purrwagon_tail_Joint = World().Find(objectname::kTail);
  SetFurMaterial();
}

std::shared_ptr<pw::Material>* FurSelectorScript::MaterialField(int index) {
  std::shared_ptr<pw::Material>* fields[FurTable::kCount] = {
      &FurMaterial0, &FurMaterial1, &FurMaterial2, &FurMaterial3, &FurMaterial4, &FurMaterial5,
      &FurMaterial6, &FurMaterial7, &FurMaterial8, &FurMaterial9, &FurMaterial10};
  return FurTable::IsIndex(index) ? fields[index] : nullptr;
}

// A stored index outside the table (a file edited or damaged outside the game) reads as if
// none were stored: fur 0, said once in the log. It stays in the file until the next browse
// overwrites it.
int FurSelectorScript::StoredSelection() {
  const int stored = World().Prefs().GetInt(prefkey::kSelectedFur);
  if (FurTable::IsIndex(stored)) return stored;
  if (!reportedOddSelection_)
    World().Log().Warning("the stored fur " + std::to_string(stored) + " is not one of the " +
                          std::to_string(FurTable::kCount) + " furs; it reads as fur 0");
  reportedOddSelection_ = true;
  return 0;
}

void FurSelectorScript::SetFurMaterial() {
  pw::Prefs& prefs = World().Prefs();
  SelectedFur = StoredSelection();
  // Only 0 and 1 mean something; any other stored value leaves the flag as it was.
  const int unlocked = prefs.GetInt(prefkey::FurUnlocked(SelectedFur));
  if (unlocked == 0) SelectedFurUnlocked = false;
  if (unlocked == 1) SelectedFurUnlocked = true;
  if (SelectedFur == 0) SelectedFurUnlocked = true;  // the first fur is always free
  if (auto* field = MaterialField(SelectedFur)) {
    FurMaterial = *field;
    FurSelectorBtnString = FurTable::Name(SelectedFur);
  }
  ApplyTo(purrwagon_body, FurMaterial);
  ApplyTo(purrwagon_Symmetry, FurMaterial);
  ApplyTo(purrwagon_tail_Joint, FurMaterial);
}

void FurSelectorScript::ChangeFurMaterial(int direction) {
  pw::Prefs& prefs = World().Prefs();
  SelectedFur = StoredSelection();
  const int last = NumberOfFurMaterials - 1;
  if (direction == kNext) {
    if (SelectedFur == last)
      prefs.SetInt(prefkey::kSelectedFur, 0);
    else if (SelectedFur < last)
      prefs.SetInt(prefkey::kSelectedFur, SelectedFur + 1);
  } else if (direction == kPrevious) {
    if (SelectedFur == 0)
      prefs.SetInt(prefkey::kSelectedFur, last);
    else if (SelectedFur <= last)
      prefs.SetInt(prefkey::kSelectedFur, SelectedFur - 1);
  }
  SetFurMaterial();
}

void FurSelectorScript::SelectLastUnlockedFur() {
  if (SelectedFurUnlocked || AllFursUnlocked) return;
  pw::Prefs& prefs = World().Prefs();
  int fur = FurTable::IsIndex(SelectedFur) ? SelectedFur : 0;
  for (int step = 0; step < FurTable::kCount; ++step) {
    fur = (fur + FurTable::kCount - 1) % FurTable::kCount;
    if (fur == 0 || prefs.GetInt(prefkey::FurUnlocked(fur)) == 1) break;
  }
  prefs.SetInt(prefkey::kSelectedFur, fur);
  SetFurMaterial();
}

// A scene without the car model (or a fur never applied) leaves the parts as they are.
void FurSelectorScript::ApplyTo(pw::SceneObject* part,
                                const std::shared_ptr<pw::Material>& material) {
  if (!part || !material) return;
  if (auto* renderer = part->Get<pw::MeshRenderer>()) renderer->material = material;
}

}  // namespace purrwagon
