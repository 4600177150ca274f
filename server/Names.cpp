#include "Names.hpp"

#include <cstdint>
#include <utility>

namespace pws {

namespace {

// Decodes one UTF-8 character at s[i] (advancing i); false on malformed, overlong or surrogate
// sequences.
bool Decode(const std::string& s, size_t& i, uint32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
  cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + k);
    if ((c >> 6) != 0x2) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += static_cast<size_t>(extra) + 1;
  return true;
}

// Controls (Cc), format characters (Cf), line and paragraph separators, private use and
// noncharacters: invisible or misleading in a list of names.
bool Forbidden(uint32_t c) {
  static constexpr std::pair<uint32_t, uint32_t> kRanges[] = {
      {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},
      {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
      {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x206F},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},
      {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
  };
  if ((c & 0xFFFE) == 0xFFFE) return true;  // U+xxFFFE and U+xxFFFF are noncharacters
  for (auto [lo, hi] : kRanges)
    if (c >= lo && c <= hi) return true;
  return false;
}

}  // namespace

std::string CheckName(const std::string& name) {
  size_t count = 0;
  bool visible = false;
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    if (!Decode(name, i, cp)) return "the name is not valid UTF-8";
    if (Forbidden(cp)) return "the name has a control or invisible character";
    if (++count > kMaxNameCharacters) return "the name is longer than 24 characters";
    visible |= cp != ' ' && cp != 0x3000 && cp != 0x00A0;
  }
  if (count == 0) return "the name is empty";
  if (!visible) return "the name is only spaces";
  return {};
}

}  // namespace pws
