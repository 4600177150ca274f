// The furs the car can wear, by index (the list itself is content::kFurs), and their names.
#pragma once

#include "content/Furs.hpp"

namespace purrwagon {

struct FurTable {
  static constexpr int kCount = content::kFurCount;

  static bool IsIndex(int index) { return index >= 0 && index < kCount; }
  // The display name of fur `index`, which is also its texture's name; "" out of range.
  static const char* Name(int index) { return content::FurName(index); }
};

}  // namespace purrwagon
