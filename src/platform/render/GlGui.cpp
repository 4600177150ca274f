#include "platform/render/GlGui.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/GlShaders.hpp"

namespace pw::gl {

namespace {

constexpr int kDefaultFontSize = 20;
constexpr Color kPanelFill{0.13f, 0.09f, 0.28f, 0.78f};
constexpr Color kPanelRim{1.0f, 0.85f, 0.45f, 0.75f};

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Rect Scaled(Rect r, float s) {
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace

GuiRenderer::GuiRenderer(bool es, Log& log, TextureCache& textures, FontLibrary& fonts)
    : textures_(textures), fonts_(fonts) {
  program_.Build(shaders::kGuiVertex, shaders::kGuiFragment, es, log, "gui");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, rgba)));
  glBindVertexArray(0);
}

GuiRenderer::~GuiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
}

void GuiRenderer::Quad(GLuint tex, Rect r, float u0, float v0, float u1, float v1, Color c) {
  if (batches_.empty() || batches_.back().texture != tex)
    batches_.push_back({tex, static_cast<int>(verts_.size() / 4), 0});
  ++batches_.back().quads;
  uint8_t k[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  float x1 = r.x + r.width, y1 = r.y + r.height;
  verts_.push_back({r.x, r.y, u0, v0, {k[0], k[1], k[2], k[3]}});
  verts_.push_back({x1, r.y, u1, v0, {k[0], k[1], k[2], k[3]}});
  verts_.push_back({x1, y1, u1, v1, {k[0], k[1], k[2], k[3]}});
  verts_.push_back({r.x, y1, u0, v1, {k[0], k[1], k[2], k[3]}});
}

// A panel texture stretched without stretching its rounded corners.
void GuiRenderer::NineSlice(GLuint tex, Rect r, float corner, Color c) {
  corner = std::min({corner, r.width / 2, r.height / 2});
  float xs[4] = {r.x, r.x + corner, r.x + r.width - corner, r.x + r.width};
  float ys[4] = {r.y, r.y + corner, r.y + r.height - corner, r.y + r.height};
  const float uv[4] = {0, 0.25f, 0.75f, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Quad(tex, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, uv[i], uv[j], uv[i + 1],
           uv[j + 1], c);
}

namespace {

int PixelSize(const DrawCmd& cmd, float scale) {
  return static_cast<int>(std::lround((cmd.size > 0 ? cmd.size : kDefaultFontSize) * scale));
}

// Labels and text buttons draw text; picture buttons do not.
bool IsText(const DrawCmd& cmd) {
  const bool text =
      cmd.op == DrawCmd::Op::Label || (cmd.op == DrawCmd::Op::Button && cmd.texture.empty());
  return text && !cmd.text.empty();
}

}  // namespace

bool GuiRenderer::PrepareFonts(const std::vector<DrawCmd>& list, float scale) {
  bool ready = true;
  for (const DrawCmd& cmd : list)
    if (IsText(cmd)) ready = fonts_.Prepare(cmd.font, PixelSize(cmd, scale)) && ready;
  return ready;
}

bool GuiRenderer::UploadFonts(const std::vector<DrawCmd>& list, float scale, size_t budget) {
  bool up = true;
  for (const DrawCmd& cmd : list) {
    if (!IsText(cmd)) continue;
    if (const FontAtlas* atlas = fonts_.Atlas(cmd.font, PixelSize(cmd, scale)))
      up = textures_.UploadAtlasPart(*atlas, budget) && up;
  }
  return up;
}

void GuiRenderer::Label(const DrawCmd& cmd, Rect r, float scale) {
  if (cmd.text.empty()) return;
  const FontAtlas* atlas = fonts_.Atlas(cmd.font, PixelSize(cmd, scale));
  if (!atlas) return;
  GLuint tex = textures_.Atlas(*atlas);
  Color c = Times(cmd.color, cmd.tint);
  for (const GlyphQuad& q : LayoutText(*atlas, cmd.text, r, cmd.align, cmd.wordWrap))
    Quad(tex, {q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, q.u0, q.v0, q.u1, q.v1, c);
}

// Text buttons are a rounded panel with their text; picture buttons are their picture; a
// button with neither stays invisible (a hit area laid over a picture).
void GuiRenderer::Button(const DrawCmd& cmd, Rect r, float scale) {
  if (!cmd.texture.empty()) {
    if (GLuint tex = textures_.Get(cmd.texture)) Quad(tex, r, 0, 0, 1, 1, cmd.tint);
    return;
  }
  if (cmd.text.empty()) return;
  GLuint panel = textures_.Get("panel");
  float corner = std::min(r.height * 0.35f, 22 * scale);
  float rim = 2.5f * scale;
  NineSlice(panel, {r.x - rim, r.y - rim, r.width + 2 * rim, r.height + 2 * rim}, corner + rim,
            Times(kPanelRim, cmd.tint));
  NineSlice(panel, r, corner, Times(kPanelFill, cmd.tint));
  Label(cmd, r, scale);
}

void GuiRenderer::Draw(const std::vector<DrawCmd>& list, int guiW, int guiH, float scale,
                       const Mat4& tile, Stats& stats) {
  if (!Ok() || list.empty()) return;
  verts_.clear();
  batches_.clear();
  for (const DrawCmd& cmd : list) {
    Rect r = Scaled(cmd.rect, scale);
    switch (cmd.op) {
      case DrawCmd::Op::Label:
        Label(cmd, r, scale);
        break;
      case DrawCmd::Op::Texture:
        if (GLuint tex = cmd.texture.empty() ? 0 : textures_.Get(cmd.texture))
          Quad(tex, r, 0, 0, 1, 1, cmd.tint);
        break;
      case DrawCmd::Op::Button:
        Button(cmd, r, scale);
        break;
    }
  }
  if (verts_.empty()) return;

  int quads = static_cast<int>(verts_.size() / 4);
  glBindVertexArray(vao_);
  if (quads > iboQuads_) {
    iboQuads_ = std::max(quads, iboQuads_ * 2);
    std::vector<uint32_t> idx;
    idx.reserve(static_cast<size_t>(iboQuads_) * 6);
    for (uint32_t q = 0; q < static_cast<uint32_t>(iboQuads_); ++q)
      idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)),
               verts_.data(), GL_STREAM_DRAW);

  Mat4 proj = tile * Mat4::Ortho(0, guiW * scale, guiH * scale, 0);
  program_.Use();
  glUniformMatrix4fv(program_.Loc("uProj"), 1, GL_FALSE, proj.m);
  glUniform1i(program_.Loc("uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const GLint coverage = program_.Loc("uCoverage");
  for (const Batch& b : batches_) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glUniform1i(coverage, textures_.IsAtlas(b.texture) ? 1 : 0);
    glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstQuad) * 24));
    ++stats.drawCalls;
    stats.triangles += b.quads * 2;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace pw::gl
