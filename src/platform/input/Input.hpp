// Input state of one frame: keys, axes, touches and the GUI pointer.
// Backends (the SDL window, the input script) feed raw events; BeginFrame turns them into the
// per-frame state that components read.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"

namespace pw {

enum class Key {
  Unknown,
  Space,
  Return,
  Escape,
  Left,
  Right,
  Up,
  Down,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Backspace,
  Count
};
// "space", "return", "escape", "left", … "a" … "z", "0" … "9", "backspace"; Unknown for anything
// else.
Key KeyFromName(const std::string& name);
const char* KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The kinds of input a player can hold: what the screens' hints speak of.
enum class InputDevice { Keyboard, Touch, Gamepad };  // Touch: fingers and the mouse
const char* InputDeviceName(InputDevice device);      // "keyboard", "touch", "gamepad"

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;  // touch coordinates: origin bottom-left, y up
};

class Input {
 public:
  static constexpr int kMaxTouches = 10;
  static constexpr float kAxisSpeed = 3.0f;  // units per second the smoothed axes move

  // [SECTION] raw events from a backend, applied at the next BeginFrame
  // `from` is the device the key came from (a gamepad's buttons arrive as keys too).
  void KeyDown(Key key, InputDevice from = InputDevice::Keyboard);
  void KeyUp(Key key, InputDevice from = InputDevice::Keyboard);
  // Window pixels, origin top-left (the engine converts to touch coordinates).
  void TouchDown(int id, float x, float y);
  void TouchMove(int id, float x, float y);
  void TouchUp(int id, float x, float y);
  // A gamepad stick, -1 … 1; the larger of it and the keys wins.
  void SetExternalAxis(const std::string& axis, float value);

  // Turns the events since the last frame into this frame's state.
  void BeginFrame(float dt, int screenWidth, int screenHeight);

  // [SECTION] what components read
  bool GetKeyDown(Key key) const { return !hidden_ && down_[Index(key)]; }
  bool GetKey(Key key) const { return !hidden_ && held_[Index(key)]; }
  bool GetKeyUp(Key key) const { return !hidden_ && up_[Index(key)]; }
  bool GetKeyDown(const std::string& name) const { return GetKeyDown(KeyFromName(name)); }
  // "Horizontal" (left/right, A/D) or "Vertical" (down/up, S/W).
  float GetAxisRaw(const std::string& axis) const;
  float GetAxis(const std::string& axis) const;  // smoothed towards the raw value
  int TouchCount() const { return hidden_ ? 0 : static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& Touches() const { return hidden_ ? none_ : touches_; }

  // The GUI pointer follows touch 0 (a mouse press is touch 0): GUI pixels, origin top-left.
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerDown() const { return pointerDown_; }  // went down this frame
  bool PointerUp() const { return pointerUp_; }      // went up this frame
  bool PointerHeld() const { return pointerHeld_; }
  Vec2 PointerDownPosition() const { return pointerDownAt_; }
  // Marks the pointer's press of this frame as used (an overlay took it), so the GUI does not.
  void ConsumePointer() {
    pointerDown_ = pointerUp_ = false;
    consumed_ = true;
  }
  bool AnyKeyDown() const;
  // The device of the last key, button, finger or mouse press (not counting releases, motion or
  // sticks); the start-up guess until the first press.
  InputDevice LastDevice() const { return lastDevice_; }
  void SetLastDevice(InputDevice device) { lastDevice_ = device; }

  // [SECTION] what a replay records: the raw events waiting for the next BeginFrame
  struct RawKey {
    Key key;
    bool down;
    InputDevice from;
  };
  struct RawTouch {
    enum Kind { Down, Move, Up } kind;
    int id;
    float x, y;
  };
  const std::vector<RawKey>& PendingKeys() const { return rawKeys_; }
  // Only the touches that came since the last BeginFrame, not those it held back for this frame
  // (a re-play's own BeginFrame holds them back again).
  std::span<const RawTouch> PendingTouches() const {
    return std::span<const RawTouch>(rawTouches_).subspan(heldBack_);
  }
  float ExternalAxis(const std::string& axis) const {
    return axis == "Horizontal" ? externalH_ : axis == "Vertical" ? externalV_ : 0.0f;
  }
  // Hides this frame's keys, touches and pointer from the game: a platform overlay (an advert,
  // the leaderboard) had them, including the press that closed it.
  void HideFromGame() {
    hidden_ = true;
    ConsumePointer();
  }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  // BeginFrame's steps: the keys' edges, the touches' phases and the pointer (y up, for a
  // screen `h` high), then the raw and smoothed axes.
  void ApplyKeys();
  void ApplyTouches(float h);
  void UpdateAxes(float dt);
  std::vector<RawKey> rawKeys_;
  std::vector<RawTouch> rawTouches_;
  size_t heldBack_ = 0;  // the first touches of rawTouches_, held back by the last BeginFrame
  std::array<bool, static_cast<size_t>(Key::Count)> held_{}, down_{}, up_{};
  std::vector<Touch> touches_;
  std::vector<Touch> none_;  // what the game sees while an overlay has the input
  bool hidden_ = false;
  InputDevice lastDevice_ = InputDevice::Keyboard;
  float horizontal_ = 0, vertical_ = 0;
  float rawH_ = 0, rawV_ = 0;
  float externalH_ = 0, externalV_ = 0;
  Vec2 pointer_;
  Vec2 pointerDownAt_;
  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false, consumed_ = false;
};

}  // namespace pw
