/*
 * Turns script text into a list of events in time order and plays that list into Input frame by
 * frame. Text in memory and text from a file both go line by line through the same ScriptParser,
 * which keeps the line number, the latest time and the result so far. The first mistake drops the
 * events already gathered and leaves an error in their place. ScriptPlayer walks the finished list
 * once, front to back, so it depends on the order the parser has checked.
 */
#include "platform/app/InputScript.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "platform/core/CharConv.hpp"
#include "platform/core/UniqueFd.hpp"
#include "platform/core/UserText.hpp"

namespace pw {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr size_t kReadChunk = 64 << 10;

// The number must use up the whole word, so "1.5x" is refused, and so are infinity and NaN.
bool Real(const std::string& s, double& out) {
  auto r = FloatFromChars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool Whole(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A screen position: finite as a float, too (1e308 is a real number but no pixel).
bool Position(const std::string& s, float& out) {
  double d = 0;
  // The range is checked before the cast, because converting a double outside float's range is
  // undefined.
  if (!Real(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Turns lines into events, one line at a time; the first mistake ends it.
class ScriptParser {
 public:
  explicit ScriptParser(const std::string& fileName) : fileName_(fileName) {}

  // False once the script is known to be bad.
  bool Line(std::string_view text);
  // The line being read is already longer than any line may be.
  bool LineTooLong() {
    // Line calls this before its own increment, so a line is counted once whichever way it gets
    // here.
    ++lineNo_;
    return Fail("line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
  }
  bool Fail(const std::string& what) {
    out_.error = Printable(fileName_) + ":" + std::to_string(lineNo_) + ": " + what;
    out_.events.clear();
    return false;
  }
  // Moves the result out, so it is the last call on a parser.
  ScriptParse Finish() { return std::move(out_); }

 private:
  bool Event(const std::vector<std::string>& w, ScriptEvent& e);

  std::string fileName_;
  int lineNo_ = 0;
  double last_ = 0;
  ScriptParse out_;
};

bool ScriptParser::Line(std::string_view text) {
  // The length is checked before the comment is cut off, so a long comment counts too.
  if (text.size() > kMaxScriptLineBytes) return LineTooLong();
  ++lineNo_;
  if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  std::istringstream words{std::string(text)};
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  // A blank line or one with only a comment is good and adds no event.
  if (w.empty()) return true;
  ScriptEvent e;
  e.line = lineNo_;
  if (!Real(w[0], e.time) || e.time < 0) return Fail("bad time '" + Printable(w[0]) + "'");
  // Equal times are fine, and a step back within kEpsilon passes: after 2.0, a time of 1.9999995
  // is taken. Because last_ keeps the largest time seen, small steps back cannot add up.
  if (e.time + kEpsilon < last_)
    return Fail("time goes backwards (" + Printable(w[0]) + " after a later event)");
  last_ = std::max(last_, e.time);
  if (w.size() < 2) return Fail("missing event after the time");
  if (!Event(w, e)) return false;
  out_.events.push_back(e);
  return true;
}

bool ScriptParser::Event(const std::vector<std::string>& w, ScriptEvent& e) {
  const std::string& kind = w[1];
  // Here n counts the words after the time and the event name: "2.0 tap 960 540" has four words,
  // so args(2) holds.
  auto args = [&](size_t n) { return w.size() == n + 2; };
  // Reads words i and i + 1 without a bounds check, so args must have passed first.
  auto position = [&](size_t i) {
    return Position(w[i], e.x) && Position(w[i + 1], e.y)
               ? true
               : Fail("bad position '" + Printable(w[i]) + " " + Printable(w[i + 1]) + "'");
  };
  if (kind == "key_down" || kind == "key_up") {
    if (!args(1)) return Fail(kind + " needs one key name");
    e.kind = kind == "key_down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    e.key = KeyFromName(w[2]);
    if (e.key == Key::Unknown) return Fail("unknown key '" + Printable(w[2]) + "'");
    return true;
  }
  if (kind == "touch_down" || kind == "touch_move" || kind == "touch_up") {
    if (!args(3)) return Fail(kind + " needs ID X Y");
    e.kind = kind == "touch_down"   ? ScriptEvent::Kind::TouchDown
             : kind == "touch_move" ? ScriptEvent::Kind::TouchMove
                                    : ScriptEvent::Kind::TouchUp;
    if (!Whole(w[2], e.touchId) || e.touchId < 0 || e.touchId >= Input::kMaxTouches)
      return Fail("bad touch id '" + Printable(w[2]) + "' (0 to 9)");
    return position(3);
  }
  if (kind == "tap") {
    if (!args(2)) return Fail("tap needs X Y");
    e.kind = ScriptEvent::Kind::Tap;
    return position(2);
  }
  if (kind == "quit") {
    if (!args(0)) return Fail("quit takes nothing more");
    e.kind = ScriptEvent::Kind::Quit;
    return true;
  }
  return Fail("unknown event '" + Printable(kind) + "'");
}

ScriptParse Failure(const std::string& path, const std::string& what) {
  ScriptParse out;
  out.error = Printable(path) + ": " + what;
  return out;
}

}  // namespace

ScriptParse ParseInputScript(std::string_view text, const std::string& fileName) {
  ScriptParser parser(fileName);
  if (text.size() > kMaxScriptBytes) {
    parser.Fail("longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB");
    return parser.Finish();
  }
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (!parser.Line(text.substr(0, end))) break;
    // A last line without a newline uses up the rest of the text and so ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return parser.Finish();
}

ScriptParse LoadInputScript(const std::string& path) {
  // Non-blocking, so that opening a pipe with no writer cannot hang before it is refused.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd)
    return Failure(path, std::string("cannot read the input script (") + strerror(errno) + ")");
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the file read. If fstat
  // itself fails, st is still zeroed and the second message is used.
  if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    return Failure(path, S_ISDIR(st.st_mode) ? "is a directory, not an input script"
                                             : "is not a regular file, not an input script");
  const std::string tooLong = "longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
  if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) return Failure(path, tooLong);
  ScriptParser parser(path);
  std::string pending;  // the line read so far
  std::string chunk(kReadChunk, '\0');
  size_t total = 0;
  for (;;) {
    ssize_t n = read(fd.Get(), chunk.data(), chunk.size());
    // A signal interrupted the read before it got any data; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return Failure(path, std::string("cannot read the input script (") + strerror(errno) + ")");
    if (n == 0) break;
    total += static_cast<size_t>(n);
    if (total > kMaxScriptBytes) return Failure(path, tooLong);  // it grew while being read
    std::string_view data(chunk.data(), static_cast<size_t>(n));
    // Completes lines across chunk borders: if one chunk ends in "0.5 key_do" and the next starts
    // with "wn space" and a newline, pending joins them before Line sees the text.
    for (size_t nl; (nl = data.find('\n')) != std::string_view::npos; data.remove_prefix(nl + 1)) {
      pending.append(data.substr(0, nl));
      if (!parser.Line(pending)) return parser.Finish();
      pending.clear();
    }
    pending.append(data);
    // The unfinished line is measured after each chunk, so a file without newlines is refused
    // early instead of piling up in pending.
    if (pending.size() > kMaxScriptLineBytes) {
      parser.LineTooLong();
      return parser.Finish();
    }
  }
  // The last line may lack its newline. The return value is not needed, as Finish carries any
  // error.
  if (!pending.empty()) parser.Line(pending);
  return parser.Finish();
}

bool ScriptPlayer::Apply(double t, Input& input) {
  // Releases from the previous call's taps go first, so a tap stays down from one call to the
  // next, and a new tap due now finds touch 0 released.
  for (const auto& up : pendingUps_) input.TouchUp(up.touchId, up.x, up.y);
  pendingUps_.clear();
  // One call takes every event that has come due, in script order, so a long frame skips none.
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
        // Events listed after the quit are not applied by this call, even when they are due at the
        // same time.
        return false;
    }
  }
  return true;
}

}  // namespace pw
