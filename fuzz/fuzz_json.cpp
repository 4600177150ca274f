// Any bytes as JSON text: the parser returns a value or an error (never a throw, never a crash,
// however deep the text nests), and what the writer makes of a value reads back as JSON that
// writes the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using pw::Json;
  std::string error;
  const Json value =
      Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!error.empty()) return 0;
  // The first text may still differ from the second ("-0.0" reads as a double, "-0" as 0).
  const std::string first = value.Dump();
  const Json again = Json::Parse(first, &error);
  if (!error.empty()) std::abort();
  const std::string second = again.Dump();
  if (Json::Parse(second).Dump() != second) std::abort();
  return 0;
}
