#include <algorithm>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/render/GlInternal.hpp"

namespace pw::gl {

// [SECTION] programs

namespace {

GLuint Compile(GLenum kind, const char* source, bool es, Log& log, const char* name,
               const char* defines) {
  const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          : "#version 330 core\n";
  const char* parts[3] = {header, defines, source};
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetShaderInfoLog(s, sizeof info, nullptr, info);
    log.Error(std::string("shader '") + name + "' (" +
              (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") failed: " + info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Program::Build(const char* vertex, const char* fragment, bool es, Log& log, const char* name,
                    const char* defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, es, log, name, defines);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, es, log, name, defines);
  if (vs && fs) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char info[2048] = {};
      glGetProgramInfoLog(id_, sizeof info, nullptr, info);
      log.Error(std::string("shader '") + name + "' failed to link: " + info);
      glDeleteProgram(id_);
      id_ = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return id_ != 0;
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

GLint Program::Loc(const char* uniform) {
  auto it = locs_.find(uniform);
  if (it != locs_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, uniform);
  locs_[uniform] = loc;
  return loc;
}

// [SECTION] textures

TextureCache::~TextureCache() {
  for (auto& [name, id] : named_)
    if (id) glDeleteTextures(1, &id);
  for (auto& [key, id] : atlases_) glDeleteTextures(1, &id);
}

GLuint TextureCache::Get(const std::string& name) {
  auto it = named_.find(name);
  if (it != named_.end()) return it->second;
  const Image* img = registry_.Find(name);
  GLuint id = 0;
  if (img && !img->Empty()) {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The mip levels are made here: glGenerateMipmap costs llvmpipe a shader compile of its own
    // (nearly 0.2 s at start-up with an empty shader cache).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img->rgba.data());
    GLint mip = 1;
    for (const Image& level : registry_.TakeMips(name))
      glTexImage2D(GL_TEXTURE_2D, mip++, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, level.rgba.data());
    // One mip level per sample: trilinear filtering costs llvmpipe too much for what it shows.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  } else if (missing_.insert(name).second) {
    log_.Warning("texture '" + name + "' is unknown: not drawn");
  }
  named_[name] = id;
  return id;
}

std::pair<int, int> TextureCache::Size(const std::string& name) {
  const Image* img = registry_.Find(name);
  return img ? std::pair{img->width, img->height} : std::pair{0, 0};
}

GLuint TextureCache::Atlas(const FontAtlas& atlas) {
  auto it = atlases_.find(atlas.Id());
  if (it == atlases_.end()) {
    GLuint id = NewAtlasTexture(atlas);
    UploadAtlasRows(atlas, id, 0, atlas.Height());
    return id;
  }
  if (auto part = rowsUploaded_.find(atlas.Id()); part != rowsUploaded_.end()) {
    UploadAtlasRows(atlas, it->second, part->second, atlas.Height());
    rowsUploaded_.erase(part);
  }
  return it->second;
}

bool TextureCache::UploadAtlasPart(const FontAtlas& atlas, size_t& budget) {
  auto it = atlases_.find(atlas.Id());
  auto part = rowsUploaded_.find(atlas.Id());
  if (it != atlases_.end() && part == rowsUploaded_.end()) return true;
  const size_t rowBytes = static_cast<size_t>(std::max(atlas.Width(), 1));
  const int rows = static_cast<int>(std::min<size_t>(budget / rowBytes, atlas.Height()));
  if (rows == 0) return false;
  const GLuint id = it != atlases_.end() ? it->second : NewAtlasTexture(atlas);
  const int from = part != rowsUploaded_.end() ? part->second : 0;
  const int to = std::min(atlas.Height(), from + rows);
  UploadAtlasRows(atlas, id, from, to);
  budget -= static_cast<size_t>(to - from) * rowBytes;
  if (to < atlas.Height()) {
    rowsUploaded_[atlas.Id()] = to;
    return false;
  }
  rowsUploaded_.erase(atlas.Id());
  return true;
}

GLuint TextureCache::NewAtlasTexture(const FontAtlas& atlas) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // One byte a pixel, the coverage: the GUI's shader reads it as white ink (IsAtlas). An atlas
  // of the big sizes an enlarged capture asks for is tens of megabytes even so.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlases_[atlas.Id()] = id;
  atlasTextures_.insert(id);
  return id;
}

void TextureCache::UploadAtlasRows(const FontAtlas& atlas, GLuint texture, int from, int to) {
  if (to <= from) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, from, atlas.Width(), to - from, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.Coverage().data() + static_cast<size_t>(from) * atlas.Width());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

bool TextureCache::IsAtlas(GLuint texture) const {
  return atlasTextures_.count(texture) > 0;
}

void TextureCache::ForgetAtlas(uint64_t atlasId) {
  auto it = atlases_.find(atlasId);
  if (it == atlases_.end()) return;
  glDeleteTextures(1, &it->second);
  atlasTextures_.erase(it->second);
  atlases_.erase(it);
  rowsUploaded_.erase(atlasId);
}

// [SECTION] tiles

Mat4 TileMatrix(int x0, int y0, int tileW, int tileH, int fullW, int fullH) {
  float sx = static_cast<float>(fullW) / tileW, sy = static_cast<float>(fullH) / tileH;
  Mat4 m;
  m.At(0, 0) = sx;
  m.At(1, 1) = sy;
  m.At(0, 3) = sx - 1 - 2.0f * x0 / tileW;
  m.At(1, 3) = sy - 1 - 2.0f * y0 / tileH;
  return m;
}

}  // namespace pw::gl
