// Display names: 1 to 24 characters of valid UTF-8, none of them a control, format, separator
// or private-use character, and not only spaces.
#pragma once

#include <string>

namespace pws {

constexpr size_t kMaxNameCharacters = 24;

// Empty when `name` is a good display name, else what is wrong with it.
std::string CheckName(const std::string& name);

}  // namespace pws
