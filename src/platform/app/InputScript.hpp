// Input scripts: keys and touches replayed at given times of the frame clock (the frames made so
// far times the fixed frame time, paused or not).
//
//   # comment
//   0.5 key_down space
//   0.6 key_up space
//   2.0 tap 960 540          (touch 0 down, up one frame later)
//   3.0 touch_down 1 100 900 (window pixels, origin top-left)
//   9.0 quit
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.hpp"

namespace pw {

struct ScriptEvent {
  enum class Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Tap, Quit };
  double time = 0;
  Kind kind = Kind::Quit;
  Key key = Key::Unknown;
  int touchId = 0;
  float x = 0, y = 0;
  int line = 0;
};

struct ScriptParse {
  std::vector<ScriptEvent> events;
  std::string error;  // "file:line: problem"; empty when the script is good
};

// A script is read as a stream: a longer line, or a longer script, is refused as it comes.
constexpr size_t kMaxScriptLineBytes = 4096;
constexpr size_t kMaxScriptBytes = size_t{64} << 20;

ScriptParse ParseInputScript(std::string_view text, const std::string& fileName);
// Reads a regular file (not a directory, device or pipe) within the limits above.
ScriptParse LoadInputScript(const std::string& path);

// Applies the events of a script frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
  // Feeds every event due at a frame starting at time t into input; false once "quit" is due.
  bool Apply(double t, Input& input);

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<ScriptEvent> pendingUps_;  // the second half of taps
};

}  // namespace pw
