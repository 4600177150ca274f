// Replays: everything a session took in from outside, frame by frame, so that the same build
// plays the same session again, headless and exactly (the trace of the re-play is the trace of
// the recorded run, byte for byte).
//
// The file is text. Its first line is a JSON header: the build that recorded it, the seed, the
// first scene, the screen size, the flags that change the game and the preferences it began with:
//   {"replay":1,"build":"3f2a…","seed":1,"scene":2,"screen":[1920,1080],"touch":false,
//    "demo":false,"ads":"finish","player":"ana","signin_fails":false,"prefs":{"Volume":80}}
// Then one line per frame: its time step, then what arrived for that frame, space-separated:
//   k+NAME k-NAME       a key went down / up ("space", "left", "a" …)
//   g+NAME g-NAME       a gamepad's button went down / up, as the key it stands for
//   t+ID,X,Y t~ID,X,Y t-ID,X,Y   a touch went down / moved / went up (window pixels, top-left)
//   h=V v=V             the gamepad's horizontal / vertical axis is now V (-1 … 1)
//   s=WxH               the screen is now W × H pixels
//   d=NAME              the input device shown in the prompts ("keyboard", "touch", "gamepad")
//                       changed since the last frame other than by this replay's own presses
//   p                   the platform paused the game for this frame (the window lost focus)
//   | [ … ]             last on the line: the JSON events that arrived between frames (log lines
//                       of the platform), which the trace shows in this frame
// A frame with nothing but its time step is one short line, so a minute of play is ~50 KB.
// The game's own pause screen needs nothing of its own: the keys that open and close it are
// recorded, and so is the platform's pause that opens it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/Backend.hpp"
#include "platform/core/Json.hpp"
#include "platform/input/Input.hpp"

namespace pw {

class World;

struct ReplayHeader {
  static constexpr int kFormat = 1;
  std::string build;  // BuildId() of the recording build
  uint64_t seed = 1;
  int scene = 0;
  int width = 1920, height = 1080;  // the world's screen size before the first frame
  bool touch = false;
  bool demo = false;
  std::string ads = "finish";  // the advert outcome (LocalAds::ParseOutcome names)
  std::string player;          // the profile name at the games service
  bool signInFails = false;
  std::vector<std::pair<std::string, int>> prefs;  // the preferences at the start

  Json ToJson() const;
};

// What arrived for one frame.
struct ReplayFrame {
  float dt = 0;
  bool paused = false;
  int width = 0, height = 0;  // 0: the screen size did not change
  std::vector<Input::RawKey> keys;
  std::vector<Input::RawTouch> touches;
  std::optional<float> axisH, axisV;
  std::optional<InputDevice> device;  // the last device, set before this frame's input
  std::vector<Json> outside;          // events that arrived between the last frame and this one
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayFrame> frames;
  size_t EventCount() const;  // input events of every frame
};

// Bounds for replays from outside (the leaderboard server's uploads).
struct ReplayLimits {
  size_t maxFrames = 1u << 22;
  size_t maxEvents = 1u << 22;
};

struct ReplayParse {
  Replay replay;
  std::string error;  // "replay line N: problem"; empty when the replay is good
};

ReplayParse ParseReplay(std::string_view text, const ReplayLimits& limits = {});
ReplayParse LoadReplay(const std::string& path);

// Writes a replay as the session runs: the header at Open, then one line per frame.
class ReplayRecorder {
 public:
  ReplayRecorder() = default;
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  // False (and Error()) when the file cannot be written. An empty path keeps it in memory only.
  // `device` is the world's last input device before the first frame.
  bool Open(const std::string& path, const ReplayHeader& header, InputDevice device);
  // The replay so far (what the online games service uploads with a score).
  const std::string& Text() const { return text_; }
  // Records the frame that is about to run with `dt`: the input waiting in world.Input(), the
  // screen size, the pause, and the events that arrived since the last frame. Call it after the
  // backend has fed the frame's input and before World::Frame.
  void RecordFrame(World& world, float dt, bool paused);
  // Writes out what is buffered (the file is complete up to the last recorded frame).
  void Flush();
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
  std::string line_;
  std::string text_;
  bool open_ = false;
  int width_ = 0, height_ = 0;
  float axisH_ = 0, axisV_ = 0;
  InputDevice device_ = InputDevice::Keyboard;  // as a re-play has it before the coming frame
};

// The backend of a re-play: each frame gets the recorded input, screen size, pause and time step;
// the run ends with the last recorded frame. Nothing is drawn.
class ReplayBackend final : public Backend {
 public:
  explicit ReplayBackend(std::vector<ReplayFrame> frames) : frames_(std::move(frames)) {}
  bool PollEvents(World& world) override;
  void Present(World&) override {}
  float NextDeltaTime() override { return current_ ? current_->dt : 0.0f; }
  bool Suspended() const override { return current_ && current_->paused; }
  size_t FramesPlayed() const { return next_; }

 private:
  std::vector<ReplayFrame> frames_;
  size_t next_ = 0;
  const ReplayFrame* current_ = nullptr;
};

}  // namespace pw
