// The interfaces through which the physics layer, the sound device and the platform overlays
// plug into the World. Each is chosen once at start-up; headless runs leave audio unset.
#pragma once

#include <memory>
#include <string>

namespace pw {

class World;
class Gui;

// Sound sources play on one of two buses, each with a volume the player sets (World::SetVolume).
enum class AudioBus { Sound, Music };
constexpr int kAudioBusCount = 2;

// The mixer side of one sound source.
class Voice {
 public:
  virtual ~Voice() = default;
  virtual void Play(const std::string& clip, bool loop, float volume, float pitch) = 0;
  virtual void Stop() = 0;
  virtual void SetVolume(float volume) = 0;  // 0 while muted
  virtual void SetPitch(float pitch) = 0;
  virtual bool Playing() const = 0;
};

// The physics layer plugs in here (platform/physics implements it with Bullet).
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  // One fixed step: simulate, then call the contact and trigger hooks.
  virtual void Step(float dt) = 0;
  // Once a frame, after its steps: where the simulated objects are drawn, as the fraction
  // (0 … 1) of a step that has passed since the last one.
  virtual void BlendDrawnPoses(float fraction) = 0;
};

// The sound device plugs in here (platform/audio); headless runs have none.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void SetPaused(bool paused) = 0;
  virtual std::unique_ptr<Voice> NewVoice() = 0;
  // Length in seconds of a named clip (0 when unknown).
  virtual float ClipLength(const std::string& clip) const = 0;
};

// Something drawn over the game by the platform itself (an advert, the leaderboard). While one
// is open the game beneath is paused and the pointer belongs to the overlay.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual bool Open() const = 0;
  virtual void Update(World& world, float realDt) = 0;  // input, countdowns
  virtual void Draw(Gui& gui) = 0;
};

}  // namespace pw
