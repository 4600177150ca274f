// The nesting check made before text from outside reaches a recursive JSON parser.
#include <gtest/gtest.h>

#include <utility>

#include "platform/core/Json.hpp"

namespace pw {
namespace {

TEST(JsonNesting, CountsArraysAndObjectsButNotBracketsInStrings) {
  const std::pair<const char*, bool> cases[] = {
      {R"([[1], {"a": [2]}])", true},   // three deep at most
      {R"([[[[1]]]])", false},          // four deep
      {R"(["[[[[", "\"[[[["])", true},  // brackets and an escaped quote inside strings
      {R"({"a": {"b": {"c": {}}}})", false}};
  for (const auto& [text, ok] : cases) EXPECT_EQ(JsonNestsAtMost(text, 3), ok) << text;
}

}  // namespace
}  // namespace pw
