// WebWindow: the browser's window backend. The page's canvas, through SDL's emscripten video
// (events, keyboard, touch, gamepads, the WebGL 2 context, and the canvas sized to the page at
// its pixel ratio, which the page caps: an SdlWindow does all that), plus what a page needs on
// top: the browser paces the frames (no sleeping here); a hidden page is a suspended game, as a
// window that lost its focus is on the desktop, even when the browser ran no frame while it was
// hidden, and its clock starts afresh when it shows again; the page hears of the first frame of
// the game proper.
#pragma once

#include <emscripten/html5.h>

#include <memory>

#include "platform/app/Backend.hpp"
#include "platform/app/SdlWindow.hpp"

namespace pw {

class WebWindow final : public Backend {
 public:
  WebWindow(SdlWindow::Config config, Log& log);
  ~WebWindow() override;
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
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
  static EM_BOOL OnVisibilityChange(int eventType, const EmscriptenVisibilityChangeEvent* event,
                                    void* self);

  std::unique_ptr<SdlWindow> window_;
  bool hidden_ = false;
  bool wentHidden_ = false;  // the page was hidden since the last frame
  bool restartClock_ = true;
  bool announced_ = false;
  double lastFrameMs_ = 0;
  double frameStartMs_ = -1;  // when this frame's work began (-1: no frame yet)
};

}  // namespace pw
