#include "platform/render/GlRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/BackgroundTask.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/AutoRenderScale.hpp"
#include "platform/render/GlGui.hpp"
#include "platform/render/GlScaledTarget.hpp"
#include "platform/render/GlScene.hpp"
#include "platform/render/PngFile.hpp"
#include "platform/render/PngRowWriter.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

// The off-screen target of a capture: colour and depth of one tile, multisampled like the window
// when `samples` > 0, with a single-sampled colour buffer that the samples are resolved into and
// that the pixels are read from.
class CaptureTarget {
 public:
  CaptureTarget(int width, int height, int samples) : width_(width), height_(height) {
    glGenFramebuffers(2, fbo_);
    glGenRenderbuffers(3, rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
      multisampled_ = true;
      glBindRenderbuffer(GL_RENDERBUFFER, rb_[2]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1]);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[2]);
      ok_ = ok_ && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
  }
  ~CaptureTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo_);
    glDeleteRenderbuffers(3, rb_);
  }
  CaptureTarget(const CaptureTarget&) = delete;
  bool Ok() const { return ok_; }

  void BindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]); }
  // The bottom-left w × h pixels drawn since BindForDrawing into a new pixel buffer, without
  // waiting for them (single-sampled targets only).
  GLuint ReadAsync(int w, int h) const {
    GLuint pbo = 0;
    glGenBuffers(1, &pbo);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(w) * h * 4, nullptr, GL_STREAM_READ);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return pbo;
  }
  // The bottom-left w × h pixels drawn since BindForDrawing, resolved, top row last (GL order).
  void Read(int w, int h, std::vector<uint8_t>& out) const {
    if (multisampled_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[0]);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_[1]);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[1]);
    }
    out.resize(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }

 private:
  int width_, height_;
  GLuint fbo_[2] = {0, 0}, rb_[3] = {0, 0, 0};
  bool ok_ = false, multisampled_ = false;
};

// Samples per pixel of the window's framebuffer.
int DefaultFramebufferSamples() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint samples = 0, most = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::clamp(static_cast<int>(samples), 0, static_cast<int>(most));
}

}  // namespace

struct GlRenderer::Impl {
  Impl(bool es, Log& l, const TextureRegistration& extraTextures)
      : log(l),
        fonts(&l),
        textures(registry, l),
        scene(es, l, textures),
        gui(es, l, textures, fonts),
        scaled(es, l) {
    fonts.OnDrop([this](uint64_t id) { textures.ForgetAtlas(id); });
    if (extraTextures) extraTextures(registry);
    // The procedural textures take a few hundred milliseconds to make: start now, so that the
    // first frames find most of them ready.
    unsigned cores = std::thread::hardware_concurrency();
    registry.Prebuild(static_cast<int>(std::clamp(cores / 4, 1u, 4u)));
  }

  // One whole frame into the bound framebuffer (a window or one tile of a capture).
  void DrawFrame(World& world, int fullW, int fullH, const Mat4& tile) {
    DrawScene(world, fullW, fullH, tile);
    DrawGui(world, fullH, tile);
  }
  void DrawScene(World& world, int fullW, int fullH, const Mat4& tile) {
    fonts.BeginFrame();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw(world, fullW, fullH, tile, stats);
  }
  void DrawGui(World& world, int fullH, const Mat4& tile) {
    int guiW = std::max(world.ScreenWidth(), 1), guiH = std::max(world.ScreenHeight(), 1);
    float scale = static_cast<float>(fullH) / guiH;
    gui.Draw(world.LastGui().DrawList(), guiW, guiH, scale, tile, stats);
  }

  // One step of prewarming a frame, before the frame is drawn (it draws over the corner pixel
  // used): the scene pass's states for the window, then for the scaled target, then the GUI
  // into that target and the stretch, then the upload of each texture made so far. Left until the
  // title's first frames are out, so that they come at once.
  void PrewarmStep(int width, int height) {
    if (++framesDrawn <= kPrewarmAfterFrames || prewarmStage > 3) return;
    if (prewarmStage == 3) {
      UploadNextTexture();
      return;
    }
    if (prewarmStage == 0) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      if (scene.Prewarm(prewarmStep++)) return;
    } else if (prewarmStage == 1) {
      if (scaled.Bind(kPrewarmTargetSize, kPrewarmTargetSize) && scene.Prewarm(prewarmStep++))
        return;
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, 1, 1);
      // The GUI into an off-screen target, as an enlarged capture draws it: text and a picture.
      if (scaled.Bind(kPrewarmTargetSize, kPrewarmTargetSize)) {
        DrawCmd text, picture;
        text.rect = picture.rect = {0, 0, 1, 1};
        text.text = "a";
        text.size = kPrewarmTextSize;
        picture.op = DrawCmd::Op::Texture;
        picture.texture = "white";
        gl::Stats ignored;
        gui.Draw({text, picture}, kPrewarmTargetSize, kPrewarmTargetSize, 1, Mat4::Identity(),
                 ignored);
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, width, height);
      if (scaled.Bind(kPrewarmTargetSize, kPrewarmTargetSize)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Stats ignored;
        scaled.Stretch(ignored);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    ++prewarmStage;
    prewarmStep = 0;
  }

  // Uploads one texture that the workers have made and no frame has used yet (mip levels are
  // made on upload, a few milliseconds for a big one).
  void UploadNextTexture() {
    if (textureQueue.empty() && !queuedTextures) {
      textureQueue = registry.Names();
      queuedTextures = true;
    }
    for (size_t i = 0; i < textureQueue.size(); ++i)
      if (registry.Built(textureQueue[i])) {
        textures.Get(textureQueue[i]);
        textureQueue.erase(textureQueue.begin() + static_cast<long>(i));
        return;
      }
    if (textureQueue.empty()) ++prewarmStage;
  }

  // The fraction of the window the 3D scene is drawn at this frame.
  float SceneScale(RenderScaleMode mode) {
    if (mode != RenderScaleMode::Auto) {
      autoOn = false;
      return FixedRenderScale(mode);
    }
    if (!autoOn) autoScale.Reset();
    autoOn = true;
    return autoScale.Scale();
  }

  // Frames being read back without waiting: a pixel buffer and the fence that says it is full.
  struct Readback {
    GLuint pbo = 0;
    GLsync fence = nullptr;
    int width = 0, height = 0;
    UniqueFd file;
    std::string path;
  };
  // A capture bigger than the window, drawn one tile a frame from a kept frame of the world
  // (so the tiles match), each tile read back without waiting. The tiles come a band of rows
  // at a time, top band first; a band whose tiles have all arrived goes to the PNG writer,
  // which deflates it in the background while the next band is drawn, so that no more than two
  // bands of the image are ever in memory.
  struct TiledCapture {
    std::shared_ptr<const gl::SceneRenderer::Frame> scene;
    std::vector<DrawCmd> gui;
    int guiW = 1, guiH = 1, fullW = 0, fullH = 0, tileW = 0, tileH = 0;
    int across = 0, bands = 0, nextTile = 0;
    int band = 0, collected = 0;  // the band being drawn, and its tiles that have arrived
    bool fontsReady = false;      // the atlases of its text, made on a worker
    bool fontsUploaded = false;   // and their textures, uploaded a part a frame
    // That band's rows, top-down; left unfilled (every tile writes its part): zeroing megabytes
    // at once would cost the frame that asks for the capture.
    std::shared_ptr<uint8_t[]> bandPixels;
    std::unique_ptr<CaptureTarget> target;
    struct Tile {
      GLuint pbo;
      GLsync fence;
      int x, y, w, h;  // GL's window coordinates: y from the bottom
    };
    std::vector<Tile> reading;
    std::optional<Tile> drawn;  // drawn in the last frame, to be read back (pbo and fence unset)
    std::shared_ptr<PngRowWriter> png;
    std::unique_ptr<BackgroundTask> encoding;  // the band handed over last
    std::string path;

    size_t RowBytes() const { return static_cast<size_t>(fullW) * 4; }
    int BandTop(int b) const { return b * tileH; }
    int BandRows(int b) const { return std::min(tileH, fullH - BandTop(b)); }
    bool Done() const { return band == bands; }
  };
  static std::shared_ptr<uint8_t[]> NewBand(const TiledCapture& c) {
    return std::shared_ptr<uint8_t[]>(new uint8_t[c.RowBytes() * c.BandRows(c.band)]);
  }

  // Draws the next tile of the oldest capture, collects the tiles that have arrived and hands a
  // finished band to its writer; when `finish`, carries every capture through to the end.
  void StepCapture(bool finish) {
    while (!captures.empty()) {
      TiledCapture& c = captures.front();
      do AdvanceCapture(c, finish);
      while (finish && !c.Done());
      if (!c.Done()) return;
      writers.push_back(std::move(*c.encoding));  // writing the last band, then the file's end
      captures.pop_front();
      if (!finish) return;
    }
  }

  void AdvanceCapture(TiledCapture& c, bool wait) {
    // Its text's big sizes are baked on a worker first: baking them here would stall a frame.
    if (!c.fontsReady) {
      c.fontsReady = gui.PrepareFonts(c.gui, static_cast<float>(c.fullH) / c.guiH) || wait;
      if (!c.fontsReady) return;
    }
    // Then their textures go up, a part a frame (a 2048 × 2048 atlas is a few milliseconds).
    if (!c.fontsUploaded) {
      c.fontsUploaded =
          gui.UploadFonts(c.gui, static_cast<float>(c.fullH) / c.guiH,
                          wait ? std::numeric_limits<size_t>::max() : kAtlasBytesPerFrame);
      if (!wait) return;  // the tiles from the next frame on
    }
    if (wait) ReadDrawnTile(c);
    if (!c.drawn && c.nextTile / c.across == c.band) DrawTile(c, c.nextTile++, wait);
    CollectTiles(c, wait);
    if (c.collected == c.across) HandOverBand(c, wait);
  }

  void DrawTile(TiledCapture& c, int index, bool wait) {
    const int tx = index % c.across * c.tileW, b = index / c.across;
    const int w = std::min(c.tileW, c.fullW - tx), h = c.BandRows(b);
    const int ty = c.fullH - c.BandTop(b) - h;
    const Mat4 tile = gl::TileMatrix(tx, ty, w, h, c.fullW, c.fullH);
    c.target->BindForDrawing();
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::Stats ignored;
    scene.Draw(*c.scene, c.fullW, c.fullH, tile, ignored);
    gui.Draw(c.gui, c.guiW, c.guiH, static_cast<float>(c.fullH) / c.guiH, tile, ignored);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    c.drawn = TiledCapture::Tile{0, nullptr, tx, ty, w, h};
    if (wait) ReadDrawnTile(c);
  }

  // Starts reading back the tile drawn in the last frame. Called before this frame draws
  // anything: read at once, the tile would make its frame wait until it was rasterised.
  void ReadDrawnTile(TiledCapture& c) {
    if (!c.drawn) return;
    TiledCapture::Tile t = *c.drawn;
    c.drawn.reset();
    t.pbo = c.target->ReadAsync(t.w, t.h);
    t.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    c.reading.push_back(t);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void CollectTiles(TiledCapture& c, bool wait) {
    std::erase_if(c.reading, [&](TiledCapture::Tile& t) {
      if (glClientWaitSync(t.fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? ~0ull : 0) ==
          GL_TIMEOUT_EXPIRED)
        return false;
      const size_t row = static_cast<size_t>(t.w) * 4;
      gl::ReadPixelBuffer(t.pbo, row * t.h, [&](const uint8_t* pixels) {
        // GL rows run bottom-up; the band's top-down.
        for (int r = 0; r < t.h; ++r)
          std::copy_n(
              pixels + static_cast<size_t>(r) * row, row,
              c.bandPixels.get() + (t.h - 1 - r) * c.RowBytes() + static_cast<size_t>(t.x) * 4);
      });
      glDeleteSync(t.fence);
      glDeleteBuffers(1, &t.pbo);
      ++c.collected;
      return true;
    });
  }

  // Gives the band whose tiles have all arrived to the PNG writer, once it has written the band
  // before (at once when `wait`: the capture is being finished).
  void HandOverBand(TiledCapture& c, bool wait) {
    if (c.encoding && !wait && !c.encoding->Done()) return;
    c.encoding.reset();  // joins the writer of the band before
    const size_t bytes = c.RowBytes() * static_cast<size_t>(c.BandRows(c.band));
    uint8_t* band = c.bandPixels.get();
    for (size_t i = 3; i < bytes; i += 4) band[i] = 255;
    auto rows = std::move(c.bandPixels);
    const int count = c.BandRows(c.band);
    const bool last = c.band + 1 == c.bands;
    // A slice of rows a step, so that the browser's frames stay short.
    c.encoding =
        std::make_unique<BackgroundTask>([this, png = c.png, rows, count, last, path = c.path,
                                          rowBytes = c.RowBytes(), done = 0]() mutable {
          const int n = std::min(kRowsPerWriteStep, count - done);
          png->AddRows(rows.get() + static_cast<size_t>(done) * rowBytes, n);
          done += n;
          if (done < count) return true;
          rows.reset();
          if (last) {
            std::string error;
            const bool ok = png->Finish(&error);
            Report(path, ok, error);
          }
          return false;
        });
    ++c.band;
    c.collected = 0;
    if (!c.Done()) c.bandPixels = NewBand(c);
  }

  // Hands the read-backs whose pixels have arrived (all of them when `wait`) to the PNG writers.
  void CollectReadbacks(bool wait) {
    std::erase_if(readbacks, [&](Readback& r) {
      GLenum got = glClientWaitSync(r.fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? ~0ull : 0);
      if (got == GL_TIMEOUT_EXPIRED) return false;
      Image image(r.width, r.height);
      const size_t row = static_cast<size_t>(r.width) * 4;
      const bool read = gl::ReadPixelBuffer(r.pbo, row * r.height, [&](const uint8_t* pixels) {
        // GL rows run bottom-up; the image's top-down.
        for (int y = 0; y < r.height; ++y)
          std::copy_n(pixels + static_cast<size_t>(y) * row, row, image.Pixel(0, r.height - 1 - y));
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
      });
      if (!read) image = {};  // reported as a screenshot not written
      glDeleteSync(r.fence);
      glDeleteBuffers(1, &r.pbo);
      Save(std::move(image), std::move(r.file), r.path);
      return true;
    });
  }

  void Save(Image image, UniqueFd file, std::string path) {
    // A step function is copied around, so the file it owns is shared with it.
    auto fd = std::make_shared<UniqueFd>(std::move(file));
    writers.emplace_back([this, image = std::move(image), fd, path = std::move(path)]() {
      std::string error;
      bool ok = WritePngFile(image, std::move(*fd), &error);
      Report(path, ok, error);
      return false;
    });
  }

  // A writer's outcome, logged by the main thread at the next frame (any thread).
  void Report(const std::string& path, bool ok, const std::string& error) {
    std::lock_guard lock(mutex);
    finished.push_back({path, ok, error});
    anyFailed = anyFailed || !ok;
  }

  void ReportSaves() {
    CollectReadbacks(false);
    // Writers that have finished are joined here, so a long session does not pile them up.
    std::erase_if(writers, [](const BackgroundTask& w) { return w.Done(); });
    std::vector<Saved> done;
    {
      std::lock_guard lock(mutex);
      done.swap(finished);
    }
    for (auto& [path, ok, error] : done) {
      if (ok)
        log.Info("screenshot saved: " + path);
      else
        log.Error("screenshot could not be written: " + path + " (" + error + ")");
    }
  }

  Log& log;
  TextureRegistry registry;
  FontLibrary fonts;
  gl::TextureCache textures;
  gl::SceneRenderer scene;
  gl::GuiRenderer gui;
  gl::ScaledTarget scaled;
  AutoRenderScale autoScale;
  bool autoOn = false;
  static constexpr int kPrewarmAfterFrames = 2;
  static constexpr int kPrewarmTargetSize = 16;
  static constexpr int kPrewarmTextSize = 8;
  static constexpr size_t kBandBytes = 8 << 20;
  static constexpr size_t kAtlasBytesPerFrame = 1 << 20;
  static constexpr int kRowsPerWriteStep = 64;
  int framesDrawn = 0, prewarmStage = 0, prewarmStep = 0;
  std::vector<std::string> textureQueue;
  bool queuedTextures = false;
  gl::Stats stats;
  RenderStats last;
  std::mutex mutex;
  std::vector<BackgroundTask> writers;
  std::vector<Readback> readbacks;
  std::deque<TiledCapture> captures;
  struct Saved {
    std::string path;
    bool ok;
    std::string error;
  };
  std::vector<Saved> finished;
  bool anyFailed = false;
};

bool SoftwareRasterizer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (renderer.find(cpu) != std::string::npos) return true;
  return false;
}

GlRenderer::GlRenderer(bool gles, Log& log, const TextureRegistration& textures)
    : impl_(std::make_unique<Impl>(gles, log, textures)) {}

GlRenderer::~GlRenderer() {
  WaitForSaves();
}

bool GlRenderer::Ok() const {
  return impl_->scene.Ok() && impl_->gui.Ok() && impl_->scaled.Ok();
}

TextureRegistry& GlRenderer::Textures() {
  return impl_->registry;
}
FontLibrary& GlRenderer::Fonts() {
  return impl_->fonts;
}
const RenderStats& GlRenderer::LastStats() const {
  return impl_->last;
}

std::string GlRenderer::Description() const {
  auto str = [](GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return str(GL_RENDERER) + " (" + str(GL_VERSION) + ")";
}

void GlRenderer::Render(World& world, int width, int height) {
  impl_->ReportSaves();
  if (!impl_->captures.empty()) impl_->ReadDrawnTile(impl_->captures.front());
  impl_->stats = {};
  impl_->fonts.SetLog(&impl_->log);
  impl_->PrewarmStep(width, height);
  const float scale = impl_->SceneScale(world.Renderer().GetRenderScaleMode());
  const int sceneW = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(height * scale)));
  if (scale < 1 && impl_->scaled.Bind(sceneW, sceneH)) {
    impl_->DrawScene(world, sceneW, sceneH, Mat4::Identity());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    impl_->scaled.Stretch(impl_->stats);
    impl_->DrawGui(world, height, Mat4::Identity());
    world.Renderer().ReportRenderScale(static_cast<float>(sceneH) / std::max(height, 1));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    impl_->DrawFrame(world, width, height, Mat4::Identity());
    world.Renderer().ReportRenderScale(1);
  }
  impl_->last = {impl_->stats.drawCalls, impl_->stats.triangles};
  impl_->StepCapture(false);
}

void GlRenderer::AddFrameWork(double seconds, double now) {
  impl_->autoScale.AddFrame(seconds, now);
}

Image GlRenderer::Capture(World& world, int width, int height, int scale) {
  scale = std::clamp(scale, 1, 20);
  const int fullW = width * scale, fullH = height * scale;
  GLint maxRb = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  const int tileMax = std::clamp(static_cast<int>(maxRb), 256, 4096);
  const int tileW = std::min(fullW, tileMax), tileH = std::min(fullH, tileMax);
  // Edges as smooth as in the window; an enlarged capture is smooth already, and its tiles
  // would cost many times the memory multisampled.
  const int samples = scale == 1 ? DefaultFramebufferSamples() : 0;

  CaptureTarget target(tileW, tileH, samples);
  if (!target.Ok()) {
    impl_->log.Error("screen capture: off-screen target of " + std::to_string(tileW) + "x" +
                     std::to_string(tileH) + " unavailable");
    return {};
  }
  Image out(fullW, fullH);
  std::vector<uint8_t> buf;
  for (int ty = 0; ty < fullH; ty += tileH)
    for (int tx = 0; tx < fullW; tx += tileW) {
      int w = std::min(tileW, fullW - tx), h = std::min(tileH, fullH - ty);
      target.BindForDrawing();
      glViewport(0, 0, w, h);
      impl_->DrawFrame(world, fullW, fullH, gl::TileMatrix(tx, ty, w, h, fullW, fullH));
      target.Read(w, h, buf);
      // GL rows run bottom-up; the image's top-down.
      for (int r = 0; r < h; ++r) {
        uint8_t* dst = out.Pixel(tx, fullH - 1 - (ty + r));
        std::copy_n(&buf[static_cast<size_t>(r) * w * 4], static_cast<size_t>(w) * 4, dst);
      }
    }
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return out;
}

void GlRenderer::SavePngAsync(Image image, UniqueFd file, std::string path) {
  impl_->Save(std::move(image), std::move(file), std::move(path));
}

void GlRenderer::SaveDrawnFrameAsync(int width, int height, UniqueFd file, std::string path) {
  Impl::Readback r{0, nullptr, width, height, std::move(file), std::move(path)};
  glGenBuffers(1, &r.pbo);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, r.pbo);
  glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
               GL_STREAM_READ);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  impl_->readbacks.push_back(std::move(r));
}

bool GlRenderer::CaptureAsync(World& world, int width, int height, int scale, UniqueFd file,
                              std::string path) {
  scale = std::clamp(scale, 1, 20);
  Impl::TiledCapture c;
  c.fullW = width * scale;
  c.fullH = height * scale;
  GLint maxRb = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  const int tileMax = std::clamp(static_cast<int>(maxRb), 256, 4096);
  // At most an eighth of the window's pixels a tile (half as wide, a quarter as high), culled to
  // its own part of the view, so that a frame drawing one costs well under two; bands of rows no
  // bigger than kBandBytes: two bands are the most the capture keeps.
  c.tileW = std::clamp((width + 1) / 2, 1, tileMax);
  const int bandRows = static_cast<int>(Impl::kBandBytes / (static_cast<size_t>(c.fullW) * 4));
  c.tileH = std::clamp(std::min((height + 3) / 4, bandRows), 1, tileMax);
  c.target = std::make_unique<CaptureTarget>(c.tileW, c.tileH, 0);
  if (!c.target->Ok()) {
    impl_->log.Error("screen capture: off-screen target of " + std::to_string(c.tileW) + "x" +
                     std::to_string(c.tileH) + " unavailable");
    return false;
  }
  c.across = (c.fullW + c.tileW - 1) / c.tileW;
  c.bands = (c.fullH + c.tileH - 1) / c.tileH;
  c.scene = impl_->scene.Freeze(world);
  c.gui = world.LastGui().DrawList();
  c.guiW = std::max(world.ScreenWidth(), 1);
  c.guiH = std::max(world.ScreenHeight(), 1);
  c.bandPixels = Impl::NewBand(c);
  c.png = std::make_shared<PngRowWriter>(std::move(file), c.fullW, c.fullH);
  c.path = std::move(path);
  impl_->captures.push_back(std::move(c));
  return true;
}

bool GlRenderer::WaitForSaves() {
  impl_->StepCapture(true);
  impl_->CollectReadbacks(true);
  impl_->writers.clear();  // joins them
  impl_->ReportSaves();
  bool ok = !impl_->anyFailed;
  impl_->anyFailed = false;
  return ok;
}

}  // namespace pw
