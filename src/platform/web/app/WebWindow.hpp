// WebWindow: the browser's window backend. The page's canvas, through SDL's emscripten video
// (events, keyboard, touch, gamepads, the WebGL 2 context, and the canvas sized to the page at
// its pixel ratio, which the page caps: an SdlWindow does all that), plus what a page needs on
// top: the browser paces the frames (no sleeping here); a hidden page is a paused game, and its
// clock starts afresh when it shows again; the page hears of the first frame of the game proper.
#pragma once

#include <memory>

#include "platform/app/Backend.hpp"
#include "platform/app/SdlWindow.hpp"

namespace pw {

class WebWindow final : public Backend {
 public:
  WebWindow(SdlWindow::Config config, Log& log);
  bool Ok() const { return window_->Ok(); }

  bool PollEvents(World& world) override;
  void Present(World& world) override;
  float NextDeltaTime() override;
  bool Suspended() const override { return hidden_; }
  bool CanCapture() const override { return window_->CanCapture(); }
  bool Screenshot(UniqueFd file, const std::string& path, int scale) override;
  void SetFullscreen(bool on) override { window_->SetFullscreen(on); }
  bool Fullscreen() const override { return window_->Fullscreen(); }

 private:
  std::unique_ptr<SdlWindow> window_;
  bool hidden_ = false;
  bool restartClock_ = true;
  bool announced_ = false;
  double lastFrameMs_ = 0;
};

}  // namespace pw
