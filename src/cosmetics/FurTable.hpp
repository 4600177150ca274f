// The furs the car can wear, by index (the list itself is content::kFurs): their names and the
// keys that mark them unlocked.
#pragma once

#include <string>

#include "content/Furs.hpp"

namespace purrwagon {

struct FurTable {
  static constexpr int kCount = content::kFurCount;

  static bool IsIndex(int index) { return index >= 0 && index < kCount; }
  // The display name of fur `index`, which is also its texture's name; "" out of range.
  static const char* Name(int index) { return content::FurName(index); }
  // The preference that holds 1 once fur `index` is unlocked: "Fur3Unlocked" for fur 3.
  static std::string UnlockKey(int index) { return "Fur" + std::to_string(index) + "Unlocked"; }
};

}  // namespace purrwagon
