/*
 * Converts floating-point numbers to text and back in two ways: portable forms built on snprintf
 * and strtod, and thin forwards to the standard library. The portable forms are compiled in either
 * case; the feature macro near the end decides which set the outer functions call. Writing finds
 * the shortest digits that survive a round trip, lays them out as fixed and as scientific text and
 * keeps the shorter. Reading first finds where the number ends, then hands just that prefix to
 * strtod or strtof.
 */
#include "platform/core/CharConv.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pw {

// [SECTION] printf / strtod

namespace portable {

namespace {

// The shortest digits (and decimal exponent) that read back as `value` through `readBack`.
template <class T, class ReadBack>
void ShortestDigits(T value, int maxDigits, ReadBack readBack, std::string& digits, int& exponent) {
  char buf[64];
  // Tries one significant digit, then two, and so on: 0.1 stops at once with "1e-01", giving
  // digits "1" and exponent -1. At maxDigits the loop ends without a comparison, as 17 digits
  // identify any double and 9 any float.
  for (int precision = 1;; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    if (precision >= maxDigits || readBack(buf) == value) break;
  }
  const char* e = std::strchr(buf, 'e');
  digits.clear();
  for (const char* p = buf; p < e; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  exponent = std::atoi(e + 1);
}

// Zero, infinities and NaN are written directly, since the digit search is meant for finite
// non-zero values. The sign is put back at the end, so both layouts are built from the magnitude.
template <class T, class ReadBack>
std::to_chars_result ShortestToChars(char* first, char* last, T value, int maxDigits,
                                     ReadBack readBack) {
  std::string out;
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    out = std::signbit(value) ? "-0" : "0";
  } else {
    std::string digits;
    int exp = 0;
    ShortestDigits(std::fabs(value), maxDigits, readBack, digits, exp);
    const int n = static_cast<int>(digits.size());
    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char e[16];
    // The exponent has a sign and at least two digits, as in "1e+05".
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    sci += e;
    std::string fixed;
    if (exp < 0) {
      // For 0.00123 the digits are "123" and the exponent is -3, so two zeros follow the point.
      fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    } else if (exp + 1 >= n) {
      // A whole number: as long as the shortest digits padded with zeros, and of those texts
      // the standard takes the nearest to the value, which is its exact value.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
      fixed = whole;
    } else {
      // For 1234.5 the digits are "12345" and the exponent is 3, so four digits stand before the
      // point.
      const size_t whole = static_cast<size_t>(exp) + 1;  // digits before the point
      fixed = digits.substr(0, whole) + "." + digits.substr(whole);
    }
    // Fixed wins a tie: 0.001 and 1e-03 both take five characters, so "0.001" is written, while
    // 100000 becomes "1e+05".
    out = (value < 0 ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci);
  }
  // Nothing is written unless the whole text fits.
  if (out.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
  std::copy(out.begin(), out.end(), first);  // as std::to_chars: no terminating zero
  return {first + out.size(), std::errc()};
}

}  // namespace

std::to_chars_result FloatToChars(char* first, char* last, double value) {
  return ShortestToChars(first, last, value, 17,
                         [](const char* s) { return std::strtod(s, nullptr); });
}

std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return ShortestToChars(first, last, value, 9,
                         [](const char* s) { return std::strtof(s, nullptr); });
}

std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  // The longest prefix of the form -?digits[.digits][(e|E)[+-]digits], or inf / nan.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    const size_t n = std::strlen(w);
    if (static_cast<size_t>(last - p) < n) return false;
    // Setting bit 0x20 lowers ASCII capitals, so "INF" and "NaN" match too.
    for (size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != w[i]) return false;
    p += n;
    return true;
  };
  auto digits = [&] {
    const char* start = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    return p - start;
  };
  if (!word("inf") && !word("nan")) {
    auto whole = digits();
    auto fraction = 0;
    if (p < last && *p == '.') {
      ++p;
      fraction = static_cast<int>(digits());
      // A point with no digit on either side is not part of a number; "5." and ".5" both pass.
      if (fraction == 0 && whole == 0) --p;
    }
    if (whole == 0 && fraction == 0) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
      // An exponent mark without digits is given back: "1e+x" reads as 1 and ends before the "e".
      const char* mark = p++;
      if (p < last && (*p == '+' || *p == '-')) ++p;
      if (digits() == 0) p = mark;
    }
  }
  // strtod needs a terminating zero, which the caller's range may lack.
  const std::string text(first, p);
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  const double parsed = std::strtod(text.c_str(), nullptr);
  // Only overflow is an error here; a result too small for a normal double is still stored. On any
  // error `value` keeps its old content.
  if (errno == ERANGE && std::isinf(parsed)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  double wide = 0;
  std::from_chars_result r = FloatFromChars(first, last, wide);  // where the number ends
  if (r.ec != std::errc()) return r;
  // Straight to float: rounding through a double first could land on the other neighbour.
  const std::string text(first, r.ptr);
  errno = 0;
  const float parsed = std::strtof(text.c_str(), nullptr);
  // Catches numbers that fit a double but not a float, such as 1e39.
  if (errno == ERANGE && std::isinf(parsed)) return {r.ptr, std::errc::result_out_of_range};
  value = parsed;
  return r;
}

}  // namespace portable

// [SECTION] the standard forms, where the library has them

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::to_chars_result FloatToChars(char* first, char* last, double value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatToChars(char* first, char* last, double value) {
  return portable::FloatToChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return portable::FloatToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
  return portable::FloatFromChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  return portable::FloatFromChars(first, last, value);
}
#endif

}  // namespace pw
