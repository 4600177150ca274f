// Floating-point numbers to and from text, with the results of std::to_chars (shortest text that
// reads back as the same value; fixed or scientific, whichever is shorter) and std::from_chars.
// The browser build's standard library has only the integer forms of those; there the printf
// and strtod based forms below stand in, so that both builds write the same trace.
#pragma once

#include <charconv>

namespace pw {

std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
// Reads a number such as "-12.5e3" (no leading blanks or '+', as std::from_chars).
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// The printf/strtod forms themselves (checked against the standard ones where both exist).
namespace portable {
std::to_chars_result FloatToChars(char* first, char* last, double value);
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);
}  // namespace portable

}  // namespace pw
