// JSON text in and out: what the parser refuses (as an error, never a throw), what it reads, the
// nesting limit, and the exact text the writer gives numbers and strings (the trace's format).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Json.hpp"
#include "platform/core/JsonWriter.hpp"

namespace pw {
namespace {

// Runs tables of JSON text and values through Json and JsonWriter and compares the results byte
// for byte. Refused text must give a null value and a message in the caller's string. The two
// directions check each other: parsed text is dumped again, and escaped strings are parsed again.
// The nesting limit is tested both through JsonNestsAtMost and through the depth argument of
// Parse, which must agree on the same texts.
TEST(JsonParse, RefusesWhatIsNotJsonWithAnError) {
  // The second member only labels a failure; it is not compared with the parser's message. The
  // long runs of brackets would exhaust the call stack of a recursive parser that had no depth
  // limit.
  const std::pair<std::string, const char*> cases[] = {
      {"1-2", "a number followed by more"},
      {"1.2.3", "two decimal points"},
      {"01", "a leading zero"},
      {"-", "a sign alone"},
      {"1e400", "beyond a double"},
      {R"("\u12G4")", "a bad hex digit late in an escape"},
      {R"("\uZZZZ")", "no hex digits at all"},
      {R"("\u12")", "an escape cut short"},
      {R"("\ud83d")", "a high surrogate alone"},
      {R"("\ude00x")", "a low surrogate alone"},
      {R"("\q")", "an unknown escape"},
      {"\"a\nb\"", "a raw line break in a string"},
      {"\"\xff\"", "bytes that are not UTF-8"},
      {R"("open)", "an unterminated string"},
      {"[1,]", "a trailing comma"},
      {R"({"a" 1})", "no colon"},
      {R"({1: 2})", "a key that is not a string"},
      {"tru", "half a literal"},
      {"[1] [2]", "two values"},
      {"", "nothing"},
      {"   ", "only blanks"},
      {std::string(200000, '['), "200,000 nested arrays"},
      {std::string(100000, '{'), "objects nested past the limit"},
  };
  for (const auto& [text, what] : cases) {
    std::string error;
    Json j;
    EXPECT_NO_THROW(j = Json::Parse(text, &error)) << what;
    EXPECT_FALSE(error.empty()) << what;
    EXPECT_TRUE(j.IsNull()) << what;
    // The error pointer may be left out, and bad text must then still be refused without a throw.
    EXPECT_NO_THROW(Json::Parse(text)) << what << " (no error wanted)";
  }
}

TEST(JsonParse, ReadsValuesAndWritesThemBackCompactly) {
  const std::pair<const char*, const char*> cases[] = {
      {R"( {"a" : [1, -2.5, true, false, null, "x"], "b": {}} )",
       R"({"a":[1,-2.5,true,false,null,"x"],"b":{}})"},
      {R"({"a": {"b": [{"c": 1}, {"c": 2}], "d": {}}, "e": [[], {"f": null}], "g": 3})",
       R"({"a":{"b":[{"c":1},{"c":2}],"d":{}},"e":[[],{"f":null}],"g":3})"},
      {R"({"k": 1, "j": 0, "k": 2})", R"({"k":2,"j":0})"},  // a repeated key: its first place
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"18446744073709551615", "18446744073709551616"},  // past int64: a double (2^64)
      {"-0", "0"},
      {"1E2", "100"},
      {R"("\u00e9\u20ac")", "\"\xc3\xa9\xe2\x82\xac\""},
      {R"("\ud83d\ude00")", "\"\xf0\x9f\x98\x80\""},  // a surrogate pair is one 4-byte character
      {R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\u0008\u000c\n\r\t")"},
      {"\"caf\xc3\xa9\"", "\"caf\xc3\xa9\""},
  };
  for (const auto& [text, dumped] : cases) {
    std::string error;
    Json j = Json::Parse(text, &error);
    EXPECT_EQ(error, "") << text;
    EXPECT_EQ(j.Dump(), dumped) << text;
  }
  EXPECT_EQ(Json::Parse("42").AsInt(), 42);
  EXPECT_TRUE(Json::Parse("42").IsInt());
  // The spelling decides the type, not the value: a fraction makes 42.0 a double although it
  // equals 42.
  EXPECT_FALSE(Json::Parse("42.0").IsInt());
  EXPECT_EQ(Json::Parse(R"({"a":[10,20]})")["a"][1].AsInt(), 20);
}

TEST(JsonNesting, TheLimitCountsArraysAndObjectsButNotBracketsInStrings) {
  // Arrays and objects count alike, and empty ones count too. In the first text the outer array is
  // level 1, the object level 2 and [2] level 3; in the fourth the innermost {} is level 4.
  const std::pair<const char*, bool> cases[] = {
      {R"([[1], {"a": [2]}])", true},   // three deep at most
      {R"([[[[1]]]])", false},          // four deep
      {R"(["[[[[", "\"[[[["])", true},  // brackets and an escaped quote inside strings
      {R"({"a": {"b": {"c": {}}}})", false},
      {R"([[[1]]] [[[[)", true},  // not JSON, but it breaks off before nesting too deep
  };
  for (const auto& [text, ok] : cases) {
    EXPECT_EQ(JsonNestsAtMost(text, 3), ok) << text;
    std::string error;
    Json::Parse(text, &error, 3);
    // Looks for the nesting message rather than for any error, since the last text must fail to
    // parse, but for another reason than its depth.
    EXPECT_EQ(error.find("nests deeper than 3") != std::string::npos, !ok) << text << error;
  }
  EXPECT_FALSE(JsonNestsAtMost(std::string(200000, '['), Json::kMaxDepth));
  // Exactly kMaxDepth levels must still pass, so the limit is inclusive.
  std::string deepest = std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']');
  EXPECT_EQ(Json::Parse(deepest).Dump(), deepest);
}

// The trace's numbers: the shortest text that reads back as the same float (or double).
TEST(JsonWriterFormat, NumbersAreTheShortestTextThatReadsBack) {
  const float inf = std::numeric_limits<float>::infinity();
  // Fixed or scientific notation is chosen by length, with fixed winning a tie: 0.001 and 1e-03
  // both take five characters, so the first stays, while 0.0001 takes six against five for 1e-04.
  // JSON has no infinity or NaN, hence null.
  const std::pair<float, const char*> floats[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1.0f / 60.0f, "0.016666668"},
      {1920.0f, "1920"},
      {18.720001f, "18.720001"},
      {0.001f, "0.001"},
      {0.0001f, "1e-04"},
      {1e-7f, "1e-07"},
      {1e20f, "1e+20"},
      {16777216.0f, "16777216"},
      {123456792.0f, "123456792"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {inf, "null"},
      {-inf, "null"},
      {std::nanf(""), "null"},
  };
  // Each value goes through a stored Json and straight through the writer; the two paths must give
  // the same text.
  for (const auto& [value, text] : floats) {
    EXPECT_EQ(Json(value).Dump(), text) << text;
    std::string out;
    JsonWriter(out).Value(value);
    EXPECT_EQ(out, text);
  }
  // The same 0.1f that is written as 0.1 above needs seventeen digits once widened to double, so a
  // float must be formatted before any widening.
  const std::pair<double, const char*> doubles[] = {
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& [value, text] : doubles) EXPECT_EQ(Json(value).Dump(), text) << text;
  // Its magnitude does not fit a positive long long, so code that negates first and then prints
  // the digits would overflow.
  EXPECT_EQ(Json(std::numeric_limits<long long>::min()).Dump(), "-9223372036854775808");
}

TEST(JsonWriterFormat, StringsEscapeControlBytesAndReplaceWhatIsNotUtf8) {
  const std::string bad = "\xef\xbf\xbd";  // U+FFFD
  // Malformed input gets one U+FFFD for each bad byte, not one for each sequence: the three bytes
  // of the surrogate become three marks. The byte 0x7f is not a control character JSON requires to
  // be escaped, so it passes through raw, as does the slash.
  const std::pair<std::string, std::string> cases[] = {
      {"say \"hi\"\\\n\r\t\x01\x1f\x7f/", R"(say \"hi\"\\\n\r\t\u0001\u001f)"
                                          "\x7f/"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",  // é € 😀 U+10FFFF
       "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
      {"a\xff", "a" + bad},                         // never a UTF-8 byte
      {"\xc3", bad},                                // cut short
      {"\xc0\xaf", bad + bad},                      // an overlong '/'
      {"\xed\xa0\x80", bad + bad + bad},            // a surrogate
      {"\xf4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
      {"\x80z", bad + "z"},                         // a continuation byte alone
  };
  for (const auto& [text, written] : cases) {
    std::string out;
    JsonWriter(out).Value(text);
    EXPECT_EQ(out, "\"" + written + "\"") << written;
    std::string error;
    // Reading the output back shows that even malformed input leaves valid JSON behind.
    Json::Parse(out, &error);
    EXPECT_EQ(error, "") << "the text written is JSON: " << written;
  }
}

TEST(JsonWriterFormat, NestingPutsCommasBetweenElementsOnly) {
  std::string out;
  // The empty object and array in a row test that closing a container restores the comma state of
  // the one around it. Vec3, Color and Rect become plain arrays of their members, and a Json value
  // is inserted as JSON, not as a quoted string.
  JsonWriter(out)
      .BeginObject()
      .Field("a", 1)
      .Key("b")
      .BeginArray()
      .Value(true)
      .BeginObject()
      .EndObject()
      .BeginArray()
      .EndArray()
      .Null()
      .EndArray()
      .Field("v", Vec3{1, 2, 3})
      .Field("c", Color{0.5f, 1, 0, 1})
      .Field("r", Rect{1, 2, 3, 4})
      .Field("j", Json::Parse(R"({"x":[1,"y"]})"))
      .EndObject();
  EXPECT_EQ(out, R"({"a":1,"b":[true,{},[],null],"v":[1,2,3],"c":[0.5,1,0,1],"r":[1,2,3,4],)"
                 R"("j":{"x":[1,"y"]}})");
}

}  // namespace
}  // namespace pw
