// The machine side of the main loop: where input comes from and where frames go.
// The headless backend replays an input script and keeps the draw list; the SDL backend opens a
// window, reads devices and draws with OpenGL. Chosen once at start-up.
#pragma once

#include <string>

#include "platform/core/UniqueFd.hpp"

namespace pw {

class World;

class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds the events that arrived before this frame into world.Input(); false once the player
  // (or the script) asked to quit.
  virtual bool PollEvents(World& world) = 0;
  // Draws the frame that World::Frame just produced (cameras, then the GUI draw list).
  virtual void Present(World& world) = 0;
  // The frame time of the coming frame in seconds (fixed headless; the capped real clock in a
  // window).
  virtual float NextDeltaTime() = 0;
  // Paused by the platform (window lost focus or minimised): no game time passes.
  virtual bool Suspended() const { return false; }
  // Fullscreen or a window (the headless backend only remembers what was asked; a backend that
  // cannot change it stays as it is).
  virtual void SetFullscreen(bool /*on*/) {}
  virtual bool Fullscreen() const { return false; }
  // Whether frames are drawn, so that there is anything to capture.
  virtual bool CanCapture() const { return false; }
  // Writes a capture of the last frame, enlarged `scale` times, as a PNG into `file` (opened by
  // the caller, named `path` in messages). False when nothing could be captured.
  virtual bool Screenshot(UniqueFd /*file*/, const std::string& /*path*/, int /*scale*/) {
    return false;
  }
  // Blocks until the screenshots asked for are on disk; false when one could not be written.
  virtual bool WaitForScreenshots() { return true; }
};

}  // namespace pw
