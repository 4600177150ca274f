// The eleven furs the car can wear, by index: display names and the keys that mark them unlocked.
#pragma once

#include <array>
#include <string>

namespace purrwagon {

struct FurTable {
  static constexpr int kCount = 11;
  // Display names by index; the fur textures carry the same names.
  static constexpr std::array<const char*, kCount> kNames = {
      "BROWNY",     "BLACKY",   "SNOWY", "CHESTNUT", "ORANGE", "GREEN TROLL",
      "PINK TROLL", "ORIGINAL", "ZEBRA", "TIGER",    "LEOPARD"};

  static bool IsIndex(int index) { return index >= 0 && index < kCount; }
  // The preference that holds 1 once fur `index` is unlocked: "Fur3Unlocked" for fur 3.
  static std::string UnlockKey(int index) { return "Fur" + std::to_string(index) + "Unlocked"; }
};

}  // namespace purrwagon
