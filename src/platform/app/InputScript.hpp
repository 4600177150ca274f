// Input scripts: keys and touches replayed at given times of game time.
//
//   # comment
//   0.5 key_down space
//   0.6 key_up space
//   2.0 tap 960 540          (touch 0 down, up one frame later)
//   3.0 touch_down 1 100 900 (window pixels, origin top-left)
//   9.0 quit
#pragma once

#include <string>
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

ScriptParse ParseInputScript(const std::string& text, const std::string& fileName);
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
