// The car's fur: which of the eleven furs is selected (kept in the preferences), whether it may be
// used, its display name, and its material on the car's three furred parts ("body", "Symmetry",
// "Joint"), applied whenever the title scene or the play scene has finished loading.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/render/Material.hpp"

namespace purrwagon {

class FurSelectorScript final : public pw::Component {
 public:
  static constexpr int kNext = 0;      // ChangeFurMaterial: the next fur
  static constexpr int kPrevious = 1;  // ChangeFurMaterial: the previous fur

  // [SECTION] scene configuration and state read by the title screen and the unlocker
  bool AllFursUnlocked = false;  // every fur may be used; no code sets it
  int SelectedFur = 0;           // as last read from "SelectedFur"; always an index of the table
  bool SelectedFurUnlocked = false;  // the selected fur may be used (the unlocker sets it too)
  // Display name of the selected fur (game state); empty until the first SetFurMaterial.
  static inline std::string FurSelectorBtnString;

  // The fur materials by index (scene configuration).
  std::shared_ptr<pw::Material> FurMaterial0, FurMaterial1, FurMaterial2, FurMaterial3,
      FurMaterial4, FurMaterial5, FurMaterial6, FurMaterial7, FurMaterial8, FurMaterial9,
      FurMaterial10;

  // The car's furred parts, found by name when a scene has loaded.
  pw::SceneObject* purrwagon_body = nullptr;
  pw::SceneObject* purrwagon_Symmetry = nullptr;
  pw::SceneObject* purrwagon_tail_Joint = nullptr;

  // Handles the loads of "Start" and "Level1" (the engine notifies enabled components only).
  void OnSceneLoaded(const std::string& sceneName) override;

  // Reads the selection and its unlock from the preferences and puts the fur on the car.
  void SetFurMaterial();
  // kNext or kPrevious (wrapping around); any other direction stores nothing. Then applies.
  void ChangeFurMaterial(int direction);
  // With a locked fur selected, selects and applies the nearest unlocked one before it in the
  // table (wrapping; fur 0 is always unlocked); a usable selection stays. The way out when no
  // video can unlock the selected fur.
  void SelectLastUnlockedFur();

  // The material field of fur `index`, null outside the table.
  std::shared_ptr<pw::Material>* MaterialField(int index);
  // The material the car wears now (null until a fur of the table has been applied).
  const std::shared_ptr<pw::Material>& CurrentMaterial() const { return FurMaterial; }

 private:
  int StoredSelection();
  static void ApplyTo(pw::SceneObject* part, const std::shared_ptr<pw::Material>& material);

  std::shared_ptr<pw::Material> FurMaterial;
  int NumberOfFurMaterials = 0;  // set by the scene-load handler
  bool reportedOddSelection_ = false;
};

}  // namespace purrwagon
