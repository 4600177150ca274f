#include "platform/app/InputScript.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/CharConv.hpp"

namespace pw {

namespace {

bool Real(const std::string& s, double& out) {
  auto r = FloatFromChars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool Whole(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

constexpr double kEpsilon = 1e-6;

}  // namespace

ScriptParse ParseInputScript(const std::string& text, const std::string& fileName) {
  ScriptParse out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  double last = 0;
  auto fail = [&](const std::string& what) {
    out.error = fileName + ":" + std::to_string(lineNo) + ": " + what;
    out.events.clear();
    return out;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptEvent e;
    e.line = lineNo;
    if (!Real(w[0], e.time) || e.time < 0) return fail("bad time '" + w[0] + "'");
    if (e.time + kEpsilon < last)
      return fail("time goes backwards (" + w[0] + " after a later event)");
    last = std::max(last, e.time);
    if (w.size() < 2) return fail("missing event after the time");
    const std::string& kind = w[1];
    auto args = [&](size_t n) { return w.size() == n + 2; };
    if (kind == "key_down" || kind == "key_up") {
      if (!args(1)) return fail(kind + " needs one key name");
      e.kind = kind == "key_down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
      e.key = KeyFromName(w[2]);
      if (e.key == Key::Unknown) return fail("unknown key '" + w[2] + "'");
    } else if (kind == "touch_down" || kind == "touch_move" || kind == "touch_up") {
      if (!args(3)) return fail(kind + " needs ID X Y");
      e.kind = kind == "touch_down"   ? ScriptEvent::Kind::TouchDown
               : kind == "touch_move" ? ScriptEvent::Kind::TouchMove
                                      : ScriptEvent::Kind::TouchUp;
      if (!Whole(w[2], e.touchId) || e.touchId < 0 || e.touchId >= Input::kMaxTouches)
        return fail("bad touch id '" + w[2] + "' (0 to 9)");
      double x = 0, y = 0;
      if (!Real(w[3], x) || !Real(w[4], y)) return fail("bad position '" + w[3] + " " + w[4] + "'");
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
    } else if (kind == "tap") {
      if (!args(2)) return fail("tap needs X Y");
      e.kind = ScriptEvent::Kind::Tap;
      double x = 0, y = 0;
      if (!Real(w[2], x) || !Real(w[3], y)) return fail("bad position '" + w[2] + " " + w[3] + "'");
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
    } else if (kind == "quit") {
      if (!args(0)) return fail("quit takes nothing more");
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown event '" + kind + "'");
    }
    out.events.push_back(e);
  }
  return out;
}

ScriptParse LoadInputScript(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    ScriptParse out;
    out.error = path + ": cannot read the input script";
    return out;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  return ParseInputScript(ss.str(), path);
}

bool ScriptPlayer::Apply(double t, Input& input) {
  for (const auto& up : pendingUps_) input.TouchUp(up.touchId, up.x, up.y);
  pendingUps_.clear();
  while (next_ < events_.size() && events_[next_].time <= t + kEpsilon) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::KeyDown:
        input.KeyDown(e.key);
        break;
      case ScriptEvent::Kind::KeyUp:
        input.KeyUp(e.key);
        break;
      case ScriptEvent::Kind::TouchDown:
        input.TouchDown(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::TouchMove:
        input.TouchMove(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::TouchUp:
        input.TouchUp(e.touchId, e.x, e.y);
        break;
      case ScriptEvent::Kind::Tap:
        input.TouchDown(0, e.x, e.y);
        pendingUps_.push_back(e);
        break;
      case ScriptEvent::Kind::Quit:
        return false;
    }
  }
  return true;
}

}  // namespace pw
