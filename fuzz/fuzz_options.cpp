// Any bytes as a command line: NUL bytes separate the arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/Options.hpp"
#include "platform/core/UserText.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pw;
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  constexpr int kScenes = 3;
  ParseResult r = ParseOptions(args, kScenes);
  // An error names what was wrong in one printable line.
  if (r.error.find('\n') != std::string::npos) __builtin_trap();
  for (const auto& a : args) Printable(a);
  return 0;
}
