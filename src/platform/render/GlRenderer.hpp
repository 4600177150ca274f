// GlRenderer: draws a World with OpenGL 3.3 core (or GLES 3.0): its cameras by depth, then the
// last GUI pass's draw list on top. Captures frames at N× the window size into images and
// writes PNG files on background threads. Needs a current GL context for its whole life. Starts
// making the procedural textures on background threads as soon as it is created.
#pragma once

#include <memory>
#include <string>

#include "platform/core/UniqueFd.hpp"
#include "platform/render/FontAtlas.hpp"
#include "platform/render/Image.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace pw {

class World;
class Log;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

// True when the current GL context draws on the CPU (Mesa's llvmpipe and softpipe and the
// like), where every pixel and every sample costs processor time.
bool SoftwareRasterizer();

class GlRenderer {
 public:
  // `gles`: the context is GLES 3.0 (shaders get the ES version line). `textures` adds the
  // game's own textures to the registry before the background builds start.
  GlRenderer(bool gles, Log& log, const TextureRegistration& textures = {});
  ~GlRenderer();  // waits for pending PNG writes
  GlRenderer(const GlRenderer&) = delete;

  // Compiles the shaders; false (and logged) when the context cannot run them.
  bool Ok() const;
  // Draws the world into the default framebuffer of width × height pixels: the 3D scene at
  // the render scale the world's settings ask for (stretched over the window when below full),
  // the GUI at full resolution.
  void Render(World& world, int width, int height);
  // The work one frame took (seconds, without the wait of a frame-rate cap), ending at `now`
  // (seconds on a steady clock): what the automatic render scale follows.
  void AddFrameWork(double seconds, double now);
  // The frame as it would be drawn at width × height, enlarged `scale` (1 … 20) times (in tiles
  // when larger than a render target may be), top row first, alpha forced to 1.
  Image Capture(World& world, int width, int height, int scale);
  // Captures the frame as it is now at `scale` × width × height into a PNG in `file` (opened by
  // the caller; `path` names it in the log) without stopping the game: the frame is kept and
  // drawn one window-sized tile per later Render, each tile read back without waiting; the PNG
  // is written on a background thread at the end. False (and logged) when no off-screen target
  // can be had. Needs pixel buffers that can be mapped for reading (not WebGL 2).
  bool CaptureAsync(World& world, int width, int height, int scale, UniqueFd file,
                    std::string path);
  // Writes the image as PNG into `file` (opened by the caller) on a background thread and closes
  // it; the outcome is logged, under `path`, on a later Render.
  void SavePngAsync(Image image, UniqueFd file, std::string path);
  // Saves the frame just drawn by Render (width × height, before it is shown) as a PNG into
  // `file` without waiting for it: the pixels are read into a buffer the driver fills in the
  // background, and written on a background thread once a later Render finds them there. Needs
  // pixel buffers that can be mapped for reading (not WebGL 2).
  void SaveDrawnFrameAsync(int width, int height, UniqueFd file, std::string path);
  // Blocks until every PNG started so far (and every frame being read) is written; false if any
  // failed.
  bool WaitForSaves();
  const RenderStats& LastStats() const;
  // The driver's renderer and version strings, for the log.
  std::string Description() const;

  TextureRegistry& Textures();
  FontLibrary& Fonts();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pw
