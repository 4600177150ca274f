// The eleven furs the car can wear, by index, with their display names.
#pragma once

#include <array>

namespace purrwagon {

struct FurTable {
  static constexpr int kCount = 11;
  // Display names by index; the fur textures carry the same names.
  static constexpr std::array<const char*, kCount> kNames = {
      "BROWNY",     "BLACKY",   "SNOWY", "CHESTNUT", "ORANGE", "GREEN TROLL",
      "PINK TROLL", "ORIGINAL", "ZEBRA", "TIGER",    "LEOPARD"};

  static bool IsIndex(int index) { return index >= 0 && index < kCount; }
};

}  // namespace purrwagon
