// The printf/strtod number text the browser build uses must be the standard library's, byte
// for byte: both builds write the same trace from the same run.
#include "platform/core/CharConv.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace pw {
namespace {

// The reference text comes from std::to_chars without a precision, the shortest digits that read
// back as the same T. T therefore matters: 0.1f gives "0.1", but the same value widened to double
// gives "0.10000000149011612".
template <class T>
std::string Standard(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Nothing terminates the text in the buffer, so its length comes from r.ptr, as in Standard.
template <class T>
std::string Portable(T v) {
  char buf[64];
  auto r = portable::FloatToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(CharConv, WritesWhatTheStandardLibraryWrites) {
  // Several entries sit where the shorter of plain and exponent notation changes: 100000 is
  // written "1e+05", while 100001 stays "100001". Negative zero must keep its sign, as "-0".
  const double table[] = {0.0,
                          -0.0,
                          1,
                          -1,
                          0.1,
                          0.2,
                          1.0 / 3,
                          2.0 / 3,
                          100000,
                          1e5 + 1,
                          123456,
                          1e-5,
                          1.5e-7,
                          0.016666668,
                          61.983337,
                          1e15,
                          1e16,
                          1e21,
                          1e22,
                          5e-324,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::infinity(),
                          9.5367431640625e-07};
  for (double d : table) {
    EXPECT_EQ(Portable(d), Standard(d)) << "double " << d;
    // Narrowing makes a new case of some entries: 5e-324 becomes a float zero.
    const float f = static_cast<float>(d);
    EXPECT_EQ(Portable(f), Standard(f)) << "float " << f;
  }
}

// What a trace holds: positions, velocities, times and colours, as floats and doubles.
TEST(CharConv, WritesRandomValuesOfTraceSizesAsTheStandardLibrary) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exponent(-12, 15), mantissa(-1, 1);
  for (int i = 0; i < 20000; ++i) {
    // Drawing the exponent uniformly spreads the values over the decades; a mantissa of 0.5 with
    // exponent 3 gives 500. Drawing d directly would leave tiny values almost untested.
    const double d = mantissa(rng) * std::pow(10.0, exponent(rng));
    ASSERT_EQ(Portable(d), Standard(d)) << "double bits " << std::bit_cast<uint64_t>(d);
    const float f = static_cast<float>(d);
    ASSERT_EQ(Portable(f), Standard(f)) << "float bits " << std::bit_cast<uint32_t>(f);
  }
}

TEST(CharConv, ReadsWhatTheStandardLibraryReads) {
  struct Case {
    const char* text;
    // An incomplete exponent is left unread, so "3e" uses 1, and "0x10" stops after its 0.
    size_t used;  // characters read; 0: refused
  };
  const Case table[] = {{"12.5", 4},  {"-0.25e2", 7}, {"3e", 1},   {"7.", 2},   {".5", 2},
                        {"1e+3x", 4}, {"inf", 3},     {"-nan", 4}, {"+1", 0},   {" 1", 0},
                        {"", 0},      {"-", 0},       {".", 0},    {"0x10", 1}, {"1e400", 5}};
  for (const Case& c : table) {
    const char* end = c.text + std::char_traits<char>::length(c.text);
    double mine = -7, theirs = -7;
    auto a = portable::FloatFromChars(c.text, end, mine);
    auto b = std::from_chars(c.text, end, theirs);
    EXPECT_EQ(a.ptr - c.text, b.ptr - c.text) << c.text;
    EXPECT_EQ(a.ec, b.ec) << c.text;
    // Only invalid_argument counts as refused. "1e400" is out of range, yet all 5 of its
    // characters are consumed.
    EXPECT_EQ(static_cast<size_t>(a.ec == std::errc::invalid_argument ? 0 : a.ptr - c.text), c.used)
        << c.text;
    // After an error there is no parsed value to compare, and NaN never equals itself, so "-nan"
    // is checked by position and error code alone.
    if (a.ec == std::errc() && !std::isnan(theirs)) {
      EXPECT_EQ(mine, theirs) << c.text;
    }
    float mineF = -7, theirsF = -7;
    auto af = portable::FloatFromChars(c.text, end, mineF);
    auto bf = std::from_chars(c.text, end, theirsF);
    EXPECT_EQ(af.ptr - c.text, bf.ptr - c.text) << c.text;
    EXPECT_EQ(af.ec, bf.ec) << c.text;
    if (af.ec == std::errc() && !std::isnan(theirsF)) {
      EXPECT_EQ(mineF, theirsF) << c.text;
    }
  }
}

// A float's shortest text reads back as that float, by way of the float reader.
TEST(CharConv, FloatsReadBackExactly) {
  // 16777217 is 2^24 + 1, which no float holds; the literal is already 16777216 before it is
  // written. 1e-38f is subnormal, and 3.4028235e38f is the largest finite float.
  for (float f : {0.016666668f, 1e-38f, 3.4028235e38f, 0.1f, 16777217.0f, -2.5e-7f}) {
    char buf[32];
    auto w = FloatToChars(buf, buf + sizeof buf, f);
    float back = 0;
    // w.ptr bounds the read, since the rest of buf is uninitialised.
    auto r = portable::FloatFromChars(buf, w.ptr, back);
    ASSERT_EQ(r.ec, std::errc());
    EXPECT_EQ(back, f) << std::string(buf, w.ptr);
  }
}

}  // namespace
}  // namespace pw
