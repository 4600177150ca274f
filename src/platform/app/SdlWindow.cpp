#include "platform/app/SdlWindow.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "platform/app/ContextChoice.hpp"
#include "platform/core/Log.hpp"
#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/render/GlRenderer.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
constexpr float kStickDeadZone = 0.2f;
constexpr int kMaxFingers = 9;

Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_F11:
      return Key::F11;
    case SDLK_F12:
      return Key::F12;
    case SDLK_KP_0:
      return Key::Num0;
    default:
      return Key::Unknown;
  }
}

// Keeps the libraries SDL opened for the window (the GL driver, the X extensions) mapped until
// the process ends. SDL unloads them with the last window, and the leak checker can then no
// longer name their own one-time allocations, so its suppressions miss them; reopening a
// window is quicker too.
void KeepWindowLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && info->dlpi_name[0] == '/')
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// The video driver SDL settled on is one a player can see (or the one asked for by name): SDL
// falls back to its invisible "offscreen" driver when no display answers.
bool VisibleDriver() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  bool invisible = driver == "offscreen" || driver == "dummy";
  return !invisible || (asked && driver == asked);
}

// An X server with no clients resets itself, and refuses connections for a moment while it
// does (Xvfb between two tests, or between the display check and the window), and SDL then
// falls back to an invisible driver: try again a few times. The last attempt takes what it gets.
bool InitWithRetry(Uint32 subsystems) {
  for (int attempt = 0;; ++attempt) {
    bool up = SDL_InitSubSystem(subsystems) == 0;
    if (attempt == 4 || (up && VisibleDriver())) return up;
    if (up) SDL_QuitSubSystem(subsystems);
    SDL_Delay(100);
  }
}

// Set while the display check's own hold on SDL's video keeps the display connection open for
// the window: reconnecting costs time, and an X server left without clients resets meanwhile.
bool probeHoldsVideo = false;

float DeadZone(float v) {
  if (std::fabs(v) < kStickDeadZone) return 0;
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

}  // namespace

// [SECTION] window and context

// An invisible driver counts as no display unless it was asked for by name: a player would see
// nothing.
bool SdlWindow::DisplayAvailable() {
  // Without any display to talk to, probing would only make SDL's backends complain.
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return false;
  if (probeHoldsVideo) return true;
  if (!InitWithRetry(SDL_INIT_VIDEO)) return false;
  const bool visible = VisibleDriver();
  if (visible)
    probeHoldsVideo = true;
  else
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return visible;
}

SdlWindow::SdlWindow(Config config, Log& log) : config_(std::move(config)), log_(log) {
  // llvmpipe allocates and frees buffers of several megabytes every frame; served by mmap, each
  // one costs fresh zeroed pages. Kept in the heap they cost nothing (a quarter of the main
  // thread's time per frame, measured with bench/render_demo).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const bool up = InitWithRetry(kSubsystems);
  if (std::exchange(probeHoldsVideo, false)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!up) {
    log_.Error(std::string("no display: ") + SDL_GetError());
    return;
  }
  videoUp_ = true;
  const ContextDriver driver{[this](const ContextAttempt& a) { return CreateWindowAndContext(a); },
                             [this] { CloseWindow(); }, [] { return SoftwareRasterizer(); }};
  const ContextChoice choice =
      ChooseContext(config_.gles, config_.samples, config_.samplesInSoftware, driver);
  if (!choice.opened) return;
  // Vsync is a bonus: under Xvfb it cannot be set at all, and the fps cap paces the frames.
  if (SDL_GL_SetSwapInterval(config_.fpsCap > 0 ? 1 : 0) != 0) SDL_GL_SetSwapInterval(0);
  auto renderer = std::make_unique<GlRenderer>(gles_, log_, config_.textures);
  if (!renderer->Ok()) {
    log_.Error("the GL renderer could not start");
    return;
  }
  renderer_ = std::move(renderer);
  SetIcon();
  UpdateDrawableSize(nullptr);
  if (config_.fullscreen) SetFullscreen(true);
  log_.Info(std::string("window ") + std::to_string(drawW_) + "x" + std::to_string(drawH_) +
            (gles_ ? ", GLES 3.0 context: " : ", GL 3.3 core context: ") +
            renderer_->Description() + ", " +
            (choice.opened->samples > 0 ? "multisampling " + std::to_string(samples_) + "x"
                                        : choice.edges));
}

SdlWindow::~SdlWindow() {
  renderer_.reset();  // while its context is current
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  CloseWindow();
  if (videoUp_) SDL_QuitSubSystem(kSubsystems);
}

void SdlWindow::CloseWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

bool SdlWindow::CreateWindowAndContext(const ContextAttempt& attempt) {
  const bool gles = attempt.gles;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.samples);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(config_.width, 64), std::max(config_.height, 64), flags);
  if (window_) context_ = SDL_GL_CreateContext(window_);
  if (!window_ || !context_) {
    std::string what = std::string(gles ? "GLES 3.0" : "OpenGL 3.3 core") + " context";
    if (attempt.samples > 0)  // the next attempt is the same context without it
      log_.Info(what + " with " + std::to_string(attempt.samples) +
                "x multisampling unavailable: " + SDL_GetError());
    else
      log_.Warning(what + " unavailable: " + SDL_GetError());
    CloseWindow();
    return false;
  }
  gles_ = gles;
  SDL_GL_MakeCurrent(window_, context_);
  // What the driver really gave, which may differ from what was asked for.
  int buffers = 0, samples = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
  samples_ = buffers > 0 ? samples : 0;
  KeepWindowLibrariesLoaded();
  return true;
}

void SdlWindow::SetIcon() {
  const Image* icon = renderer_->Textures().Find(textures::kAppIcon);
  if (!icon || icon->Empty()) return;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->rgba.data()), icon->width,
                                         icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void SdlWindow::SetFullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  UpdateDrawableSize(lastWorld_);
}

void SdlWindow::UpdateDrawableSize(World* world) {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  if (world && drawW_ > 0 && drawH_ > 0) world->SetScreenSize(drawW_, drawH_);
}

// [SECTION] events

void SdlWindow::HandleKey(World& world, const SDL_Event& e) {
  if (e.key.repeat) return;
  SDL_Keycode sym = e.key.keysym.sym;
  bool down = e.type == SDL_KEYDOWN;
  if (down && (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
    SetFullscreen(!fullscreen_);
    if (sym == SDLK_RETURN) return;  // Alt+Enter is for the window, not the game
  }
  Key k = MapKey(sym);
  if (k == Key::Unknown) return;
  if (down)
    world.Input().KeyDown(k);
  else
    world.Input().KeyUp(k);
}

void SdlWindow::HandlePointer(World& world, const SDL_Event& e) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  float sx = static_cast<float>(drawW_) / std::max(winW, 1);
  float sy = static_cast<float>(drawH_) / std::max(winH, 1);
  Input& in = world.Input();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
      mouseDown_ = true;
      in.TouchDown(0, e.button.x * sx, e.button.y * sy);
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
        in.TouchMove(0, e.motion.x * sx, e.motion.y * sy);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
      mouseDown_ = false;
      in.TouchUp(0, e.button.x * sx, e.button.y * sy);
      break;
    case SDL_FINGERDOWN: {
      int id = 1;
      while (id <= kMaxFingers && std::any_of(fingers_.begin(), fingers_.end(),
                                              [id](auto& f) { return f.second == id; }))
        ++id;
      if (id > kMaxFingers) return;
      fingers_[e.tfinger.fingerId] = id;
      in.TouchDown(id, e.tfinger.x * drawW_, e.tfinger.y * drawH_);
      break;
    }
    case SDL_FINGERMOTION:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end())
        in.TouchMove(it->second, e.tfinger.x * drawW_, e.tfinger.y * drawH_);
      break;
    case SDL_FINGERUP:
      if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        in.TouchUp(it->second, e.tfinger.x * drawW_, e.tfinger.y * drawH_);
        fingers_.erase(it);
      }
      break;
    default:
      break;
  }
}

void SdlWindow::HandleController(World& world, const SDL_Event& e) {
  Input& in = world.Input();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        log_.Info(std::string("gamepad connected: ") + SDL_GameControllerName(pad));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        stickX_ = stickY_ = 0;
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value / 32767.0f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value / 32767.0f;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // The buttons are the keys the screens and the driving already answer: the D-pad is the
      // arrows, so it drives and browses menus alike.
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      auto key = [&](Key k) {
        down ? in.KeyDown(k, InputDevice::Gamepad) : in.KeyUp(k, InputDevice::Gamepad);
      };
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:  // south: start, play again, choose
          key(Key::Space), key(Key::Return);
          break;
        case SDL_CONTROLLER_BUTTON_X:  // west: reset the car
          key(Key::R);
          break;
        case SDL_CONTROLLER_BUTTON_Y:  // north: the camera while driving, else the leaderboard
          key(Key::C), key(Key::L);
          break;
        case SDL_CONTROLLER_BUTTON_B:  // east: back, close
          key(Key::Escape);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          key(Key::P);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          key(Key::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          key(Key::Right);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          key(Key::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          key(Key::Down);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

void SdlWindow::HandleWindow(World& world, const SDL_Event& e) {
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateDrawableSize(&world);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = suspended_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      suspended_ = false;
      UpdateDrawableSize(&world);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      suspended_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      suspended_ = minimised_;
      break;
    default:
      break;
  }
}

bool SdlWindow::PollEvents(World& world) {
  if (!Ok()) return false;
  if (!sizedWorld_) {
    UpdateDrawableSize(&world);
    sizedWorld_ = true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(world, e);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION:
        HandlePointer(world, e);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        HandleController(world, e);
        break;
      case SDL_WINDOWEVENT:
        HandleWindow(world, e);
        break;
      default:
        break;
    }
  }
  if (!pads_.empty()) {
    world.Input().SetExternalAxis("Horizontal", DeadZone(stickX_));
    world.Input().SetExternalAxis("Vertical", -DeadZone(stickY_));
  }
  return true;
}

// [SECTION] frames

void SdlWindow::Present(World& world) {
  if (!Ok()) return;
  lastWorld_ = &world;
  renderer_->Render(world, drawW_, drawH_);
  for (ShownShot& shot : shownShots_)
    renderer_->SaveDrawnFrameAsync(drawW_, drawH_, std::move(shot.file), shot.path);
  shownShots_.clear();
  SDL_GL_SwapWindow(window_);
}

float SdlWindow::NextDeltaTime() {
  using Clock = std::chrono::steady_clock;
  auto now = Clock::now();
  if (!firstFrame_)
    AddFrameWork(std::chrono::duration<double>(now - lastFrame_).count(),
                 std::chrono::duration<double>(now.time_since_epoch()).count());
  if (config_.fpsCap > 0 && !firstFrame_) {
    auto target = lastFrame_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(1.0 / config_.fpsCap));
    if (now < target) std::this_thread::sleep_until(target);
    now = Clock::now();
  }
  float dt = firstFrame_ ? 1.0f / (config_.fpsCap > 0 ? config_.fpsCap : 60)
                         : std::chrono::duration<float>(now - lastFrame_).count();
  firstFrame_ = false;
  lastFrame_ = now;
  return std::clamp(dt, 0.0f, 0.25f);
}

void SdlWindow::AddFrameWork(double seconds, double now) {
  if (Ok()) renderer_->AddFrameWork(seconds, now);
}

bool SdlWindow::Screenshot(UniqueFd file, const std::string& path, int scale) {
  if (!Ok() || !lastWorld_) return false;
  if (!config_.readBackLater) {  // the frame drawn again here, read back at once
    Image img = renderer_->Capture(*lastWorld_, drawW_, drawH_, scale);
    if (img.Empty()) return false;
    renderer_->SavePngAsync(std::move(img), std::move(file), path);
    return true;
  }
  if (scale == 1) {  // taken from the next frame as it is drawn: nothing is drawn twice
    shownShots_.push_back({std::move(file), path});
    return true;
  }
  return renderer_->CaptureAsync(*lastWorld_, drawW_, drawH_, scale, std::move(file), path);
}

bool SdlWindow::WaitForScreenshots() {
  if (!Ok()) return false;
  if (!shownShots_.empty() && lastWorld_) {  // no next frame came: draw one for them
    renderer_->Render(*lastWorld_, drawW_, drawH_);
    for (ShownShot& shot : shownShots_)
      renderer_->SaveDrawnFrameAsync(drawW_, drawH_, std::move(shot.file), shot.path);
    shownShots_.clear();
  }
  return renderer_->WaitForSaves();
}

}  // namespace pw
