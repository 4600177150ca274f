/*
 * Collects raw key and touch events as they arrive and turns them into one frame's state in
 * BeginFrame. Keys are applied first, then touches together with the GUI pointer, and the axes
 * last because they read the held keys. Events that would hide a touch phase stay queued for a
 * later frame.
 */
#include "platform/input/Input.hpp"

#include <algorithm>
#include <cmath>

namespace pw {

namespace {
// The position in this table is the Key value, so the order must match the enum; the assert below
// catches only a difference in count.
constexpr const char* kKeyNames[] = {
    "unknown", "space", "return", "escape", "left", "right", "up",       "down", "f11", "f12",
    "a",       "b",     "c",      "d",      "e",    "f",     "g",        "h",    "i",   "j",
    "k",       "l",     "m",      "n",      "o",    "p",     "q",        "r",    "s",   "t",
    "u",       "v",     "w",      "x",      "y",    "z",     "0",        "1",    "2",   "3",
    "4",       "5",     "6",      "7",      "8",    "9",     "backspace"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

float MoveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target when it is within one step prevents overshooting and jitter
  // around it.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Smoothed(float current, float raw, float dt) {
  // Snap through zero when the direction reverses, as players expect from a keyboard.
  if (raw != 0 && current != 0 && (raw > 0) != (current > 0)) current = 0;
  return MoveTowards(current, raw, Input::kAxisSpeed * dt);
}
}  // namespace

Key KeyFromName(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Starts past "unknown", which reaches the fallback below like any name not in the table.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (lower == kKeyNames[i]) return static_cast<Key>(i);
  return Key::Unknown;
}

const char* KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "unknown";
}

const char* InputDeviceName(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard:
      return "keyboard";
    case InputDevice::Touch:
      return "touch";
    case InputDevice::Gamepad:
      return "gamepad";
  }
  return "keyboard";
}

void Input::KeyDown(Key key, InputDevice from) {
  rawKeys_.push_back({key, true, from});
}
void Input::KeyUp(Key key, InputDevice from) {
  rawKeys_.push_back({key, false, from});
}
void Input::TouchDown(int id, float x, float y) {
  rawTouches_.push_back({RawTouch::Down, id, x, y});
}
void Input::TouchMove(int id, float x, float y) {
  rawTouches_.push_back({RawTouch::Move, id, x, y});
}
void Input::TouchUp(int id, float x, float y) {
  rawTouches_.push_back({RawTouch::Up, id, x, y});
}

void Input::SetExternalAxis(const std::string& axis, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  if (axis == "Horizontal") externalH_ = value;
  if (axis == "Vertical") externalV_ = value;
}

void Input::BeginFrame(float dt, int /*screenWidth*/, int screenHeight) {
  hidden_ = false;
  ApplyKeys();
  ApplyTouches(static_cast<float>(screenHeight));
  UpdateAxes(dt);
}

void Input::ApplyKeys() {
  // Down and up marks last one frame, while held_ carries over.
  down_.fill(false);
  up_.fill(false);
  for (const auto& k : rawKeys_) {
    auto i = Index(k.key);
    if (k.down) {
      lastDevice_ = k.from;
      // A repeated down event for a held key is not a new press. A key pressed and released
      // between two frames sets both marks but ends up not held, so the axes do not see it.
      if (!held_[i]) down_[i] = true;
      held_[i] = true;
    } else {
      if (held_[i]) up_[i] = true;
      held_[i] = false;
    }
  }
  rawKeys_.clear();
}

void Input::ApplyTouches(float h) {
  // Touches that ended last frame are gone; the rest are stationary until they move.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  pointerDown_ = pointerUp_ = consumed_ = false;
  // The GUI pointer follows touch 0 (a mouse press is touch 0).
  auto point = [this](const RawTouch& r) {
    // Other fingers never move the GUI pointer or click with it.
    if (r.id != 0) return;
    pointer_ = {r.x, r.y};
    if (r.kind == RawTouch::Down) {
      pointerDown_ = pointerHeld_ = true;
      pointerDownAt_ = pointer_;
    } else if (r.kind == RawTouch::Up && pointerHeld_) {
      // Reached only while the pointer is held, so a lift counts once even if its event is applied
      // again next frame.
      pointerUp_ = true;
      pointerHeld_ = false;
    }
  };
  // A finger (or a quick click, or a touchpad's tap) that goes down and up between two frames is
  // seen going down in this frame and up in the next, so that every press has its began phase;
  // so is a lift followed by a new press. The GUI pointer still clicks in this frame.
  std::vector<RawTouch> later;
  // Ids whose down or up has already been applied in this frame; a second change has to wait.
  std::vector<int> pressedOrLifted;
  // Once one event of an id waits, its later ones wait too, moves included, so their order is
  // kept.
  auto waits = [&later](int id) {
    return std::any_of(later.begin(), later.end(), [id](const RawTouch& l) { return l.id == id; });
  };
  for (const auto& r : rawTouches_) {
    const bool changed =
        std::find(pressedOrLifted.begin(), pressedOrLifted.end(), r.id) != pressedOrLifted.end();
    // For a quick tap of touch 0, the down is applied and the touch is Began. The up is queued,
    // but passes through point now, so the GUI clicks in this frame. Next frame the queued up sets
    // Ended, and point ignores it because the pointer is no longer held.
    if (waits(r.id) || (r.kind != RawTouch::Move && changed)) {
      if (r.kind == RawTouch::Up) point(r);
      later.push_back(r);
      continue;
    }
    if (r.kind != RawTouch::Move) pressedOrLifted.push_back(r.id);
    // Touches are stored with y counted from the bottom, while pointer_ keeps the raw y from the
    // top.
    Vec2 p{r.x, h - r.y};
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == r.id; });
    if (r.kind == RawTouch::Down) {
      lastDevice_ = InputDevice::Touch;
      if (it == touches_.end())
        touches_.push_back({r.id, TouchPhase::Began, p});
      else
        it->position = p;
    } else if (it != touches_.end()) {
      it->position = p;
      // A move in the same frame as the press leaves the phase at Began; as Moved, the press would
      // be skipped by ButtonCanvas::Route.
      if (r.kind == RawTouch::Up)
        it->phase = TouchPhase::Ended;
      else if (it->phase != TouchPhase::Began)
        it->phase = TouchPhase::Moved;
    }
    point(r);
  }
  // Waiting events go to the front of the queue, ahead of whatever arrives before the next frame.
  rawTouches_ = std::move(later);
  heldBack_ = rawTouches_.size();
}

void Input::UpdateAxes(float dt) {
  auto key = [&](Key k) { return held_[Index(k)] ? 1.0f : 0.0f; };
  // Opposite keys cancel out, and Right with D gives 2, clamped to 1.
  float rawH =
      std::clamp(key(Key::Right) + key(Key::D) - key(Key::Left) - key(Key::A), -1.0f, 1.0f);
  float rawV = std::clamp(key(Key::Up) + key(Key::W) - key(Key::Down) - key(Key::S), -1.0f, 1.0f);
  // The stronger source wins and a tie goes to the keys: with no key held, an external 0.4 is
  // used; with Right held, 1 is.
  if (std::fabs(externalH_) > std::fabs(rawH)) rawH = externalH_;
  if (std::fabs(externalV_) > std::fabs(rawV)) rawV = externalV_;
  rawH_ = rawH;
  rawV_ = rawV;
  // The smoothed value starts from last frame's, so this must run once per frame with that frame's
  // dt.
  horizontal_ = Smoothed(horizontal_, rawH, dt);
  vertical_ = Smoothed(vertical_, rawV, dt);
}

float Input::GetAxisRaw(const std::string& axis) const {
  if (axis == "Horizontal") return rawH_;
  if (axis == "Vertical") return rawV_;
  return 0;
}

float Input::GetAxis(const std::string& axis) const {
  if (axis == "Horizontal") return horizontal_;
  if (axis == "Vertical") return vertical_;
  return 0;
}

bool Input::AnyKeyDown() const {
  // Slot 0 is "unknown" in the name table and does not count as a key press.
  return !hidden_ && std::any_of(down_.begin() + 1, down_.end(), [](bool b) { return b; });
}

}  // namespace pw
