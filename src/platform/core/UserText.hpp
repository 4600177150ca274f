// Text that comes from outside (the command line, input scripts, file names) checked before the
// game keeps it and made safe before it is echoed: a terminal or a log line must not be steered
// by control bytes, and a long value must not flood it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// The code points of well-formed UTF-8 (no overlong forms, no surrogates); nullopt otherwise.
std::optional<std::vector<char32_t>> StrictUtf8(std::string_view text);

// Control characters (Unicode category Cc), format characters (Cf: zero-width and direction
// marks and overrides) and the line and paragraph separators: none of them draws a glyph, and
// each can split or reorder a line it is printed in.
bool IsInvisibleControl(char32_t c);

// The value as it may be shown in a message: invisible controls and bytes that are not UTF-8
// escaped (\n, \x1b, \u{202e}), and cut after `maxChars` characters with an ellipsis.
std::string Printable(std::string_view value, size_t maxChars = 80);

// The longest player name, in characters.
constexpr size_t kMaxPlayerNameChars = 64;

// Why `name` cannot be a player's name (empty when it can): 1 to maxChars characters of UTF-8
// without invisible controls.
std::string PlayerNameProblem(std::string_view name, size_t maxChars);

}  // namespace pw
