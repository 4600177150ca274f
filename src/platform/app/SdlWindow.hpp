// SdlWindow: the windowed backend. An SDL2 window with an OpenGL 3.3 core context (GLES 3.0 when
// core is refused), multisampled 4x where a GPU driver offers it and single-sampled where not,
// high-DPI aware: the GUI works in drawable pixels. Keyboard, mouse (touch 0), touch fingers
// (touches 1 … 9) and gamepads become the world's input; frames are drawn by the GL renderer and
// paced by an fps cap, since vsync cannot be relied on.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Backend.hpp"
#include "platform/render/TextureRegistry.hpp"

struct SDL_Window;
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace pw {

class GlRenderer;
class Log;
struct ContextAttempt;

class SdlWindow final : public Backend {
 public:
  struct Config {
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    int fpsCap = 60;  // frames per second at most; 0: uncapped
    std::string title = "PURRWAGON";
    bool gles = false;  // ask for GLES 3.0 straight away (tests of the phone shaders)
    int samples = 4;    // multisampling for smooth edges, where the driver offers it; 0: off
    bool samplesInSoftware = false;  // multisample on a renderer that draws on the CPU too
    // Screenshots read back through pixel buffers without waiting for them; WebGL 2 cannot
    // map a buffer for reading, so the browser reads the pixels back at once.
    bool readBackLater = true;
    // The game's own textures (its application icon among them), registered with the renderer
    // as it starts.
    TextureRegistration textures;
  };

  // Opens the window and its context; check Ok() (the reason is logged on failure).
  SdlWindow(Config config, Log& log);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  bool Ok() const { return renderer_ != nullptr; }

  // True when a video display can be opened (false: run with --headless).
  static bool DisplayAvailable();

  bool PollEvents(World& world) override;
  void Present(World& world) override;
  float NextDeltaTime() override;
  bool Suspended() const override { return suspended_; }
  bool CanCapture() const override { return Ok(); }
  // Captures the frame at `scale` × the drawable size into `file` (opened by the caller); the
  // PNG is written on a background thread (WaitForScreenshots blocks until it is on disk). At
  // scale 1 it is the next frame as it is shown (read back without waiting, nothing drawn
  // twice); larger, the last frame kept and drawn again in window-sized tiles over the next
  // frames. Without `Config::readBackLater`, the last frame drawn again at once.
  bool Screenshot(UniqueFd file, const std::string& path, int scale) override;
  // False when a PNG written since the last call failed (the log says which and why).
  bool WaitForScreenshots() override;
  // The work of one frame (seconds, without waiting for the next), ending at `now`, for the
  // automatic render scale; NextDeltaTime reports it, a host that paces the frames itself (the
  // browser) calls it instead.
  void AddFrameWork(double seconds, double now);

  void SetFullscreen(bool on) override;
  bool Fullscreen() const override { return fullscreen_; }
  bool Gles() const { return gles_; }
  // Samples per pixel of the window's framebuffer; 0 when the driver offered no multisampling.
  int Samples() const { return samples_; }
  int DrawableWidth() const { return drawW_; }
  int DrawableHeight() const { return drawH_; }
  GlRenderer& Renderer() { return *renderer_; }

 private:
  bool CreateWindowAndContext(const ContextAttempt& attempt);
  void CloseWindow();
  void SetIcon();
  void UpdateDrawableSize(World* world);
  void HandleKey(World& world, const SDL_Event& e);
  void HandlePointer(World& world, const SDL_Event& e);
  void HandleController(World& world, const SDL_Event& e);
  void HandleWindow(World& world, const SDL_Event& e);

  Config config_;
  Log& log_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoUp_ = false;
  bool gles_ = false;
  int samples_ = 0;
  bool fullscreen_ = false;
  bool suspended_ = false;
  bool minimised_ = false;
  bool sizedWorld_ = false;
  bool mouseDown_ = false;
  int drawW_ = 0, drawH_ = 0;
  std::unique_ptr<GlRenderer> renderer_;
  World* lastWorld_ = nullptr;
  struct ShownShot {
    UniqueFd file;
    std::string path;
  };
  std::vector<ShownShot> shownShots_;  // read back from the next frame drawn
  std::map<int64_t, int> fingers_;     // SDL finger id → touch id 1 … 9
  std::map<int, SDL_GameController*> pads_;
  float stickX_ = 0, stickY_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool firstFrame_ = true;
};

}  // namespace pw
