// WebWindow: the browser's window backend. The page's canvas, through SDL's emscripten video
// (events, keyboard, touch, gamepads, the WebGL 2 context: an SdlWindow does all that), plus
// what a page needs on top: the canvas's backing store follows the size the page lays it out at,
// times the device's pixel ratio, capped so that phones keep their frame rate; the browser paces
// the frames (no sleeping here); a hidden page is a paused game, and its clock starts afresh
// when it shows again; the page hears of the first frame of the game proper.
#pragma once

#include <memory>

#include "platform/app/Backend.hpp"
#include "platform/app/SdlWindow.hpp"

namespace pw {

class WebWindow final : public Backend {
 public:
  // Device pixels per layout pixel at most, and drawn pixels at most (a render scale below 1
  // on screens larger than that).
  static constexpr double kMaxPixelRatio = 2.0;
  static constexpr double kMaxPixels = 1920.0 * 1080.0;

  WebWindow(SdlWindow::Config config, Log& log);
  bool Ok() const { return window_->Ok(); }

  bool PollEvents(World& world) override;
  void Present(World& world) override;
  float NextDeltaTime() override;
  bool Suspended() const override { return hidden_; }
  bool Screenshot(const std::string& path, int scale) override;

  // The backing-store size for a canvas laid out at cssW × cssH at that pixel ratio.
  static void BackingSize(double cssW, double cssH, double pixelRatio, int* w, int* h);

 private:
  void FitCanvas();

  std::unique_ptr<SdlWindow> window_;
  bool hidden_ = false;
  bool restartClock_ = true;
  bool announced_ = false;
  double lastFrameMs_ = 0;
};

}  // namespace pw
