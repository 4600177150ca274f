// Any bytes as an input script: parsed, and a good script played into an Input frame by frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/InputScript.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pw;
  ScriptParse parse =
      ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  if (!parse.error.empty()) return 0;
  ScriptPlayer player(std::move(parse.events));
  Input input;
  constexpr int kFrames = 240;
  constexpr float kDt = 1.0f / 60.0f;
  for (int frame = 0; frame < kFrames; ++frame) {
    input.BeginFrame(kDt, 1920, 1080);
    if (!player.Apply(frame * static_cast<double>(kDt), input)) break;
  }
  return 0;
}
