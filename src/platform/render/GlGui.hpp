// The GUI pass of the GL renderer: a frame's draw list as textured quads, batched by texture
// (consecutive glyphs of one atlas go in one draw call), over the scene.
#pragma once

#include <vector>

#include "platform/gui/Gui.hpp"
#include "platform/render/GlInternal.hpp"

namespace pw::gl {

class GuiRenderer {
 public:
  GuiRenderer(bool es, Log& log, TextureCache& textures, FontLibrary& fonts);
  ~GuiRenderer();
  GuiRenderer(const GuiRenderer&) = delete;
  bool Ok() const { return program_.Valid(); }

  // Draws the list for a GUI of guiW × guiH pixels, enlarged `scale` times, onto the bound
  // framebuffer showing the `tile` part of the frame.
  // Starts making, on a worker, the font atlases that drawing `list` at `scale` needs; true
  // once they are all ready.
  bool PrepareFonts(const std::vector<DrawCmd>& list, float scale);
  // Then uploads at most `budget` bytes of those atlases' textures; true once all are up.
  bool UploadFonts(const std::vector<DrawCmd>& list, float scale, size_t budget);
  void Draw(const std::vector<DrawCmd>& list, int guiW, int guiH, float scale, const Mat4& tile,
            Stats& stats);

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t rgba[4];
  };
  struct Batch {
    GLuint texture;
    int firstQuad, quads;
  };
  void Quad(GLuint tex, Rect r, float u0, float v0, float u1, float v1, Color c);
  void NineSlice(GLuint tex, Rect r, float corner, Color c);
  void Label(const DrawCmd& cmd, Rect r, float scale);
  void Button(const DrawCmd& cmd, Rect r, float scale);

  TextureCache& textures_;
  FontLibrary& fonts_;
  Program program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  int iboQuads_ = 0;
  std::vector<Vertex> verts_;
  std::vector<Batch> batches_;
};

}  // namespace pw::gl
