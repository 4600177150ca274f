/*
 * Writes a session as text and reads it back to be played again. The first line is a JSON header;
 * each later line is one frame: a time step, then tokens for pause, screen size, device, keys,
 * touches and axes, then an optional '|' with a JSON array of outside events. ReplayRecorder
 * leaves out a screen size, device or axis that playback would already have, so a frame builds on
 * those before it and they must be played in order. ParseReplay checks the text before
 * ReplayBackend feeds its frames into World and Input.
 */
#include "platform/app/Replay.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/core/CharConv.hpp"
#include "platform/core/UserText.hpp"
#include "platform/services/LocalAds.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

// Bounds of a good replay; a window's frames never take longer than a quarter second.
constexpr float kMaxFrameTime = 0.25f;
constexpr int kMaxScreen = 16384;
constexpr float kMaxPosition = 1e6f;
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxPrefs = 1024;

constexpr int kMaxJsonDepth = 16;

// Shortest text that reads back as the same float.
void AppendFloat(std::string& out, float v) {
  char buf[32];
  auto r = FloatToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Refusing NaN here matters to the callers: a range check such as v < -1 || v > 1 is false for NaN
// and would let it through.
bool ReadFloat(std::string_view s, float& out) {
  auto r = FloatFromChars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

bool ReadInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Takes 1 to 64 digits, lower case only.
bool IsHex(const std::string& s) {
  return !s.empty() && s.size() <= kMaxNameLength &&
         s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Compares against InputDeviceName, which the recorder writes with, so both directions share one
// set of names.
std::optional<InputDevice> DeviceFromName(std::string_view name) {
  for (InputDevice d : {InputDevice::Keyboard, InputDevice::Touch, InputDevice::Gamepad})
    if (name == InputDeviceName(d)) return d;
  return std::nullopt;
}

// "ID,X,Y" of a touch event.
bool ReadTouch(std::string_view s, Input::RawTouch& t) {
  // Splits at the first and the last comma. In "1,100,900" they are at 1 and 5, so X is the 5 - 1
  // - 1 = 3 characters from 2 on. With a single comma both searches meet; with a third comma the
  // middle part is no number, and ReadFloat refuses it.
  auto c1 = s.find(','), c2 = s.rfind(',');
  if (c1 == std::string_view::npos || c1 == c2) return false;
  return ReadInt(s.substr(0, c1), t.id) && t.id >= 0 && t.id < Input::kMaxTouches &&
         ReadFloat(s.substr(c1 + 1, c2 - c1 - 1), t.x) && ReadFloat(s.substr(c2 + 1), t.y) &&
         std::fabs(t.x) <= kMaxPosition && std::fabs(t.y) <= kMaxPosition;
}

// One token of a frame line; empty when good, else the problem.
std::string ReadToken(std::string_view tok, ReplayFrame& f) {
  if (tok == "p") {
    f.paused = true;
    return {};
  }
  // The first letter gives the device, k for keyboard and g for gamepad; the sign gives the
  // direction, + for down and - for up. The rest is the key's name.
  if (tok.size() >= 2 && (tok[0] == 'k' || tok[0] == 'g') && (tok[1] == '+' || tok[1] == '-')) {
    Key key = KeyFromName(std::string(tok.substr(2)));
    // Quotes at most 32 characters, so a damaged line cannot blow up the message.
    if (key == Key::Unknown) return "unknown key '" + std::string(tok.substr(2, 32)) + "'";
    f.keys.push_back(
        {key, tok[1] == '+', tok[0] == 'g' ? InputDevice::Gamepad : InputDevice::Keyboard});
    return {};
  }
  if (tok.size() >= 2 && tok[0] == 'd' && tok[1] == '=') {
    std::optional<InputDevice> device = DeviceFromName(tok.substr(2));
    if (!device) return "unknown device '" + std::string(tok.substr(2, 32)) + "'";
    f.device = device;
    return {};
  }
  if (tok.size() >= 2 && tok[0] == 't' && (tok[1] == '+' || tok[1] == '~' || tok[1] == '-')) {
    Input::RawTouch t{tok[1] == '+'   ? Input::RawTouch::Down
                      : tok[1] == '~' ? Input::RawTouch::Move
                                      : Input::RawTouch::Up,
                      0, 0, 0};
    if (!ReadTouch(tok.substr(2), t)) return "bad touch '" + std::string(tok) + "'";
    f.touches.push_back(t);
    return {};
  }
  if (tok.size() >= 2 && (tok[0] == 'h' || tok[0] == 'v') && tok[1] == '=') {
    float v = 0;
    if (!ReadFloat(tok.substr(2), v) || v < -1 || v > 1)
      return "bad axis '" + std::string(tok) + "'";
    (tok[0] == 'h' ? f.axisH : f.axisV) = v;
    return {};
  }
  if (tok.size() >= 2 && tok[0] == 's' && tok[1] == '=') {
    // In "s=1920x1080" the x is at 6, so the width is the 6 - 2 = 4 characters after "s=".
    auto x = tok.find('x');
    if (x == std::string_view::npos || !ReadInt(tok.substr(2, x - 2), f.width) ||
        !ReadInt(tok.substr(x + 1), f.height) || f.width < 1 || f.height < 1 ||
        f.width > kMaxScreen || f.height > kMaxScreen)
      return "bad screen size '" + std::string(tok) + "'";
    return {};
  }
  return "unknown input '" + std::string(tok.substr(0, 32)) + "'";
}

std::string ReadFrame(std::string_view line, ReplayFrame& f) {
  // The events are cut off before the line is split at spaces, because their JSON may contain
  // spaces itself. The first bar is the separator, so later bars inside JSON strings do no harm.
  if (auto bar = line.find('|'); bar != std::string_view::npos) {
    std::string err;
    Json events = Json::Parse(line.substr(bar + 1), &err, kMaxJsonDepth);
    if (!err.empty()) return "bad events after '|': " + Printable(err);
    if (!events.IsArray()) return "bad events after '|'";
    f.outside = events.AsArray();
    line = line.substr(0, bar);
  }
  size_t pos = 0;
  bool first = true;
  while (pos < line.size()) {
    size_t end = line.find(' ', pos);
    if (end == std::string_view::npos) end = line.size();
    std::string_view tok = line.substr(pos, end - pos);
    pos = end + 1;
    // Repeated spaces give empty tokens, which are skipped.
    if (tok.empty()) continue;
    if (first) {
      if (!ReadFloat(tok, f.dt) || f.dt < 0 || f.dt > kMaxFrameTime)
        return "bad time step '" + std::string(tok.substr(0, 32)) + "'";
      first = false;
      continue;
    }
    if (std::string e = ReadToken(tok, f); !e.empty()) return e;
  }
  // A line without a single token, such as an empty one, has no time step and is an error.
  return first ? "missing time step" : "";
}

std::string ReadHeader(const Json& j, ReplayHeader& h) {
  if (!j.IsObject() || !j["replay"].IsInt() || j["replay"].AsInt() != ReplayHeader::kFormat)
    return "not a replay (the first line must be a header with \"replay\": 1)";
  if (!j["build"].IsString() || !IsHex(j["build"].AsString())) return "bad build id";
  h.build = j["build"].AsString();
  if (!j["seed"].IsInt() || j["seed"].AsInt() < 0) return "bad seed";
  h.seed = static_cast<uint64_t>(j["seed"].AsInt());
  if (!j["scene"].IsInt() || j["scene"].AsInt() < 0 || j["scene"].AsInt() > 1000)
    return "bad scene";
  h.scene = static_cast<int>(j["scene"].AsInt());
  const Json& screen = j["screen"];
  if (!screen.IsArray() || screen.Size() != 2 || !screen[0].IsInt() || !screen[1].IsInt() ||
      screen[0].AsInt() < 1 || screen[1].AsInt() < 1 || screen[0].AsInt() > kMaxScreen ||
      screen[1].AsInt() > kMaxScreen)
    return "bad screen size";
  h.width = static_cast<int>(screen[0].AsInt());
  h.height = static_cast<int>(screen[1].AsInt());
  for (auto [key, flag] : {std::pair{"touch", &h.touch}, std::pair{"demo", &h.demo},
                           std::pair{"signin_fails", &h.signInFails}}) {
    if (!j[key].IsBool()) return std::string("bad flag ") + key;
    *flag = j[key].AsBool();
  }
  // Parsed only to check the word; the header keeps the text itself.
  LocalAds::Outcome outcome;
  if (!j["ads"].IsString() || !LocalAds::ParseOutcome(j["ads"].AsString(), &outcome))
    return "bad advert outcome";
  h.ads = j["ads"].AsString();
  if (!j["player"].IsString() || j["player"].AsString().size() > kMaxNameLength)
    return "bad player name";
  h.player = j["player"].AsString();
  const Json& prefs = j["prefs"];
  if (!prefs.IsObject() || prefs.Size() > kMaxPrefs) return "bad preferences";
  for (const auto& [key, value] : prefs.AsObject()) {
    // The range check comes before the cast below, so the int holds the same value as the file.
    if (!value.IsInt() || key.size() > kMaxNameLength || value.AsInt() < INT32_MIN ||
        value.AsInt() > INT32_MAX)
      return "bad preference '" + key.substr(0, kMaxNameLength) + "'";
    h.prefs.emplace_back(key, static_cast<int>(value.AsInt()));
  }
  return {};
}

}  // namespace

// Writes the fields that ReadHeader demands, under the same keys; a change to one needs the same
// change in the other.
Json ReplayHeader::ToJson() const {
  Json j = Json::MakeObject();
  j.Set("replay", kFormat);
  j.Set("build", build);
  // The seed has to fit a signed 64-bit integer, as ReadHeader refuses a negative one.
  j.Set("seed", static_cast<long long>(seed));
  j.Set("scene", scene);
  j.Set("screen", Json(Json::Array{width, height}));
  j.Set("touch", touch);
  j.Set("demo", demo);
  j.Set("ads", ads);
  j.Set("player", player);
  j.Set("signin_fails", signInFails);
  Json p = Json::MakeObject();
  for (const auto& [key, value] : prefs) p.Set(key, value);
  j.Set("prefs", p);
  return j;
}

// Each axis change counts as one event: a frame with one key, two touches and a horizontal axis
// gives 4. The limit in ParseReplay counts keys and touches only.
size_t Replay::EventCount() const {
  size_t n = 0;
  for (const auto& f : frames)
    n += f.keys.size() + f.touches.size() + f.axisH.has_value() + f.axisV.has_value();
  return n;
}

ReplayParse ParseReplay(std::string_view text, const ReplayLimits& limits) {
  ReplayParse out;
  size_t lineNo = 0, pos = 0, events = 0;
  // Clears what was parsed so far, so an error never comes with half a replay.
  auto fail = [&](const std::string& what) {
    out.error = "replay line " + std::to_string(lineNo) + ": " + what;
    out.replay = {};
    return out;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A newline at the very end leaves pos at the end of the text, so it does not start another,
    // empty frame.
    pos = end + 1;
    ++lineNo;
    if (lineNo == 1) {
      std::string err;
      Json header = Json::Parse(line, &err, kMaxJsonDepth);
      if (!err.empty()) return fail("the header is not JSON: " + Printable(err));
      if (std::string e = ReadHeader(header, out.replay.header); !e.empty()) return fail(e);
      continue;
    }
    // Checked before the new frame is read, so exactly maxFrames frames are still accepted.
    if (out.replay.frames.size() >= limits.maxFrames)
      return fail("more than " + std::to_string(limits.maxFrames) + " frames");
    ReplayFrame f;
    if (std::string e = ReadFrame(line, f); !e.empty()) return fail(e);
    // The sum runs over the whole replay, not per frame.
    events += f.keys.size() + f.touches.size();
    if (events > limits.maxEvents)
      return fail("more than " + std::to_string(limits.maxEvents) + " input events");
    out.replay.frames.push_back(std::move(f));
  }
  if (lineNo == 0) return fail("empty");
  return out;
}

ReplayParse LoadReplay(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    ReplayParse out;
    out.error = path + ": cannot read the replay";
    return out;
  }
  std::ostringstream ss;
  ss << f.rdbuf();
  ReplayParse p = ParseReplay(ss.str());
  if (!p.error.empty()) p.error = path + ": " + p.error;
  return p;
}

// [SECTION] recording

ReplayRecorder::~ReplayRecorder() {
  if (file_) std::fclose(file_);
}

// With an empty path no file is opened and the replay is gathered in text_ alone. The device and
// the header's screen size become the state that the first frame is compared with.
bool ReplayRecorder::Open(const std::string& path, const ReplayHeader& header, InputDevice device) {
  open_ = true;
  device_ = device;
  if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
  if (!path.empty() && !file_) {
    error_ = path + ": cannot write the replay (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  width_ = header.width;
  height_ = header.height;
  line_ = header.ToJson().Dump() + "\n";
  text_ = line_;
  if (file_) std::fwrite(line_.data(), 1, line_.size(), file_);
  return true;
}

// Reads the presses still pending in Input, so it must run before the frame takes them. A frame of
// 0.25 s in which only the horizontal axis moved, to -1, becomes "0.25 h=-1".
void ReplayRecorder::RecordFrame(World& world, float dt, bool paused) {
  if (!open_) return;
  const Input& in = world.Input();
  line_.clear();
  AppendFloat(line_, dt);
  if (paused) line_ += " p";
  if (world.ScreenWidth() != width_ || world.ScreenHeight() != height_) {
    width_ = world.ScreenWidth();
    height_ = world.ScreenHeight();
    line_ += " s=" + std::to_string(width_) + "x" + std::to_string(height_);
  }
  // Here device_ is the device that playback would have at this point; a token is needed only when
  // the real one differs.
  if (in.LastDevice() != device_) (line_ += " d=") += InputDeviceName(in.LastDevice());
  // What the re-play's BeginFrame makes of this frame's presses (as Input::BeginFrame does).
  device_ = in.LastDevice();
  for (const auto& k : in.PendingKeys()) {
    const bool pad = k.from == InputDevice::Gamepad;
    (line_ += pad ? (k.down ? " g+" : " g-") : (k.down ? " k+" : " k-")) += KeyName(k.key);
    // Only a press changes the expected device, not a release. If the keyboard was last and a pad
    // button goes down now, device_ becomes Gamepad, and the next frame needs no "d=" when Input
    // agrees.
    if (k.down) device_ = k.from;
  }
  for (const auto& t : in.PendingTouches()) {
    line_ += t.kind == Input::RawTouch::Down   ? " t+"
             : t.kind == Input::RawTouch::Move ? " t~"
                                               : " t-";
    if (t.kind == Input::RawTouch::Down) device_ = InputDevice::Touch;
    line_ += std::to_string(t.id) + ",";
    AppendFloat(line_, t.x);
    line_ += ',';
    AppendFloat(line_, t.y);
  }
  for (auto [name, last, tag] :
       {std::tuple{"Horizontal", &axisH_, " h="}, std::tuple{"Vertical", &axisV_, " v="}}) {
    float v = in.ExternalAxis(name);
    // An unchanged axis is left out; on playback, a frame without the token does not set that
    // axis.
    if (v == *last) continue;
    *last = v;
    line_ += tag;
    AppendFloat(line_, v);
  }
  if (!world.Events().Events().empty()) {
    line_ += " |";
    Json(Json::Array(world.Events().Events())).DumpTo(line_);
  }
  line_ += '\n';
  // The text in memory grows with every frame, whether or not there is a file as well.
  text_ += line_;
  if (file_) std::fwrite(line_.data(), 1, line_.size(), file_);
}

void ReplayRecorder::Flush() {
  if (file_) std::fflush(file_);
}

// [SECTION] playing back

bool ReplayBackend::PollEvents(World& world) {
  // Running out of frames ends the run, as a quit would.
  if (next_ >= frames_.size()) return false;
  // Points into frames_, which must therefore stay unchanged while playback runs.
  current_ = &frames_[next_++];
  // Between frames only the recorded platform's messages arrive, never this run's own.
  world.Events().Clear();
  for (const Json& e : current_->outside) world.Events().Emit(e);
  // A recorded width is at least 1, so any other value means that the frame had no "s=" token and
  // the size stays.
  if (current_->width > 0) world.SetScreenSize(current_->width, current_->height);
  Input& in = world.Input();
  // The recorded device is the one from before this frame's presses, so it is set ahead of them;
  // set afterwards, it could undo the change a press makes.
  if (current_->device) in.SetLastDevice(*current_->device);
  for (const auto& k : current_->keys) k.down ? in.KeyDown(k.key, k.from) : in.KeyUp(k.key, k.from);
  for (const auto& t : current_->touches) {
    if (t.kind == Input::RawTouch::Down) in.TouchDown(t.id, t.x, t.y);
    if (t.kind == Input::RawTouch::Move) in.TouchMove(t.id, t.x, t.y);
    if (t.kind == Input::RawTouch::Up) in.TouchUp(t.id, t.x, t.y);
  }
  if (current_->axisH) in.SetExternalAxis("Horizontal", *current_->axisH);
  if (current_->axisV) in.SetExternalAxis("Vertical", *current_->axisV);
  return true;
}

}  // namespace pw
