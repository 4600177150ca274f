/*
 * Decodes UTF-8 strictly, one code point at a time, and uses that both to refuse outside text and
 * to escape it for display. StrictUtf8 gives up at the first malformed byte, and PlayerNameProblem
 * builds on its result, while Printable escapes such a byte and carries on. Both of those last two
 * ask IsInvisibleControl which characters draw nothing.
 */
#include "platform/core/UserText.hpp"

#include <cstdio>

namespace pw {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

// Ranges of category Cf (Unicode 15), with U+2028 and U+2029 (Zl, Zp) among them.
constexpr char32_t kFormatRanges[][2] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// One code point from the front of `text`: its value and length, or length 0 when the bytes
// there are not well-formed UTF-8.
struct Decoded {
  char32_t c = 0;
  size_t length = 0;
};

Decoded DecodeOne(std::string_view text) {
  // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII without this
  // cast. The text must not be empty, since byte 0 is read unchecked.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  size_t n = 0;
  // min is the smallest value that needs n bytes, which exposes overlong forms: C0 80 decodes to
  // 0, below 0x80, and is refused.
  char32_t c = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (text.size() < n) return {};
  for (size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 80 A6 starts as 0x2, becomes 0x80, then 0x2026.
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, n};
}

// `rawByte`: c is a byte that is not part of well-formed UTF-8.
std::string Escape(char32_t c, bool rawByte) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  char buf[16];
  if (c < 0x80 || rawByte)
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
  else
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

std::optional<std::vector<char32_t>> StrictUtf8(std::string_view text) {
  std::vector<char32_t> out;
  while (!text.empty()) {
    Decoded d = DecodeOne(text);
    if (d.length == 0) return std::nullopt;
    out.push_back(d.c);
    text.remove_prefix(d.length);
  }
  return out;
}

bool IsInvisibleControl(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  for (const auto& [lo, hi] : kFormatRanges)
    if (c >= lo && c <= hi) return true;
  return false;
}

std::string Printable(std::string_view value, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  while (!value.empty()) {
    // Reached only while input remains, so a value of exactly maxChars characters gets no
    // ellipsis. An escape counts as one character, so the output can be longer than maxChars.
    if (chars == maxChars) return out += kEllipsis, out;
    Decoded d = DecodeOne(value);
    if (d.length == 0) {
      out += Escape(static_cast<unsigned char>(value[0]), true);
      // Skipping a single byte lets decoding pick up again at the next well-formed character.
      d.length = 1;
    } else if (IsInvisibleControl(d.c)) {
      out += Escape(d.c, false);
    } else {
      out.append(value.substr(0, d.length));
    }
    value.remove_prefix(d.length);
    ++chars;
  }
  return out;
}

std::string PlayerNameProblem(std::string_view name, size_t maxChars) {
  auto chars = StrictUtf8(name);
  if (!chars) return "expected UTF-8 text";
  // The size counts code points, not bytes, so accented letters do not shorten the allowed name.
  if (chars->empty() || chars->size() > maxChars)
    return "expected a name of 1 to " + std::to_string(maxChars) + " characters";
  for (char32_t c : *chars)
    if (IsInvisibleControl(c)) return "expected a name without control or format characters";
  return {};
}

}  // namespace pw
