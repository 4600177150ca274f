#include "platform/render/GlRenderer.hpp"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/BackgroundTask.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/render/GlGui.hpp"
#include "platform/render/GlScene.hpp"

namespace pw {

struct GlRenderer::Impl {
  Impl(bool es, Log& l)
      : log(l),
        fonts(&l),
        textures(registry, l),
        scene(es, l, textures),
        gui(es, l, textures, fonts) {
    fonts.OnDrop([this](uint64_t id) { textures.ForgetAtlas(id); });
    // The procedural textures take a few hundred milliseconds to make: start now, so that the
    // first frames find most of them ready.
    unsigned cores = std::thread::hardware_concurrency();
    registry.Prebuild(static_cast<int>(std::clamp(cores / 4, 1u, 4u)));
  }

  // One whole frame into the bound framebuffer (a window or one tile of a capture).
  void DrawFrame(World& world, int fullW, int fullH, const Mat4& tile) {
    fonts.BeginFrame();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.Draw(world, fullW, fullH, tile, stats);
    int guiW = std::max(world.ScreenWidth(), 1), guiH = std::max(world.ScreenHeight(), 1);
    float scale = static_cast<float>(fullH) / guiH;
    gui.Draw(world.LastGui().DrawList(), guiW, guiH, scale, tile, stats);
  }

  void ReportSaves() {
    // Writers that have finished are joined here, so a long session does not pile them up.
    std::erase_if(writers, [](const BackgroundTask& w) { return w.Done(); });
    std::vector<std::pair<std::string, bool>> done;
    {
      std::lock_guard lock(mutex);
      done.swap(finished);
    }
    for (auto& [path, ok] : done) {
      if (ok)
        log.Info("screenshot saved: " + path);
      else
        log.Error("screenshot could not be written: " + path);
    }
  }

  Log& log;
  TextureRegistry registry;
  FontLibrary fonts;
  gl::TextureCache textures;
  gl::SceneRenderer scene;
  gl::GuiRenderer gui;
  gl::Stats stats;
  RenderStats last;
  std::mutex mutex;
  std::vector<BackgroundTask> writers;
  std::vector<std::pair<std::string, bool>> finished;
  bool anyFailed = false;
};

GlRenderer::GlRenderer(bool gles, Log& log) : impl_(std::make_unique<Impl>(gles, log)) {}

GlRenderer::~GlRenderer() {
  WaitForSaves();
}

bool GlRenderer::Ok() const {
  return impl_->scene.Ok() && impl_->gui.Ok();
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
  impl_->stats = {};
  impl_->fonts.SetLog(&impl_->log);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  impl_->DrawFrame(world, width, height, Mat4::Identity());
  impl_->last = {impl_->stats.drawCalls, impl_->stats.triangles};
}

Image GlRenderer::Capture(World& world, int width, int height, int scale) {
  scale = std::clamp(scale, 1, 20);
  const int fullW = width * scale, fullH = height * scale;
  GLint maxRb = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  const int tileMax = std::clamp(static_cast<int>(maxRb), 256, 4096);
  const int tileW = std::min(fullW, tileMax), tileH = std::min(fullH, tileMax);

  GLuint fbo = 0, rb[2] = {0, 0};
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(2, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, tileW, tileH);
  glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, tileW, tileH);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
  Image out;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    out = Image(fullW, fullH);
    std::vector<uint8_t> buf(static_cast<size_t>(tileW) * tileH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int ty = 0; ty < fullH; ty += tileH)
      for (int tx = 0; tx < fullW; tx += tileW) {
        int w = std::min(tileW, fullW - tx), h = std::min(tileH, fullH - ty);
        glViewport(0, 0, w, h);
        impl_->DrawFrame(world, fullW, fullH, gl::TileMatrix(tx, ty, w, h, fullW, fullH));
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
        // GL rows run bottom-up; the image's top-down.
        for (int r = 0; r < h; ++r) {
          uint8_t* dst = out.Pixel(tx, fullH - 1 - (ty + r));
          std::copy_n(&buf[static_cast<size_t>(r) * w * 4], static_cast<size_t>(w) * 4, dst);
        }
      }
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  } else {
    impl_->log.Error("screen capture: off-screen target of " + std::to_string(tileW) + "x" +
                     std::to_string(tileH) + " unavailable");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(2, rb);
  return out;
}

void GlRenderer::SavePngAsync(Image image, std::string path) {
  impl_->writers.emplace_back([impl = impl_.get(), image = std::move(image), path]() {
    bool ok = !image.Empty() && stbi_write_png(path.c_str(), image.width, image.height, 4,
                                               image.rgba.data(), image.width * 4) != 0;
    std::lock_guard lock(impl->mutex);
    impl->finished.emplace_back(path, ok);
    impl->anyFailed = impl->anyFailed || !ok;
    return false;
  });
}

bool GlRenderer::WaitForSaves() {
  impl_->writers.clear();  // joins them
  impl_->ReportSaves();
  bool ok = !impl_->anyFailed;
  impl_->anyFailed = false;
  return ok;
}

}  // namespace pw
