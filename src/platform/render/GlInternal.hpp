// Internal to the GL renderer: the GL headers, shader programs, the texture cache and the two
// passes (scene and GUI). Nothing outside src/platform/render includes this.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FontAtlas.hpp"
#include "platform/render/Matrix.hpp"
#include "platform/render/TextureRegistry.hpp"

namespace pw {

class Log;
class World;
class Mesh;

namespace gl {

// A linked program with its uniform locations looked up by name on first use.
class Program {
 public:
  // Compiles for GLSL 330 core, or GLSL ES 300 when `es`, with `defines` (lines of #define)
  // after the version line; logs and stays invalid on failure.
  bool Build(const char* vertex, const char* fragment, bool es, Log& log, const char* name,
             const char* defines = "");
  ~Program();
  bool Valid() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* uniform);

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint> locs_;
};

// GL textures for registry names and font atlases, uploaded on first use.
class TextureCache {
 public:
  TextureCache(TextureRegistry& registry, Log& log) : registry_(registry), log_(log) {}
  ~TextureCache();
  // 0 for an unknown name (logged once per name).
  GLuint Get(const std::string& name);
  // A font atlas's texture: one channel, the glyphs' coverage (its rows not yet up go up now).
  GLuint Atlas(const FontAtlas& atlas);
  // Uploads at most `budget` more bytes of the atlas's rows, taking them from the budget; true
  // once the whole atlas is up. A big one goes up over several frames instead of stalling one.
  bool UploadAtlasPart(const FontAtlas& atlas, size_t& budget);
  void ForgetAtlas(uint64_t atlasId);
  bool IsAtlas(GLuint texture) const;
  // Pixel size of a named texture (0 × 0 if unknown).
  std::pair<int, int> Size(const std::string& name);

 private:
  GLuint NewAtlasTexture(const FontAtlas& atlas);
  static void UploadAtlasRows(const FontAtlas& atlas, GLuint texture, int from, int to);

  TextureRegistry& registry_;
  Log& log_;
  std::map<std::string, GLuint> named_;
  std::map<uint64_t, GLuint> atlases_;
  std::map<uint64_t, int> rowsUploaded_;  // of the atlases only partly up
  std::set<GLuint> atlasTextures_;
  std::set<std::string> missing_;
};

// Maps the full frame's clip space to one tile of it (captures bigger than a render target).
Mat4 TileMatrix(int x0, int y0, int tileW, int tileH, int fullW, int fullH);

// The first `bytes` of the pixel-pack buffer `pbo` (filled by glReadPixels), handed to `use`
// while they can be read; false when the driver would not give them.
bool ReadPixelBuffer(GLuint pbo, size_t bytes, const std::function<void(const uint8_t*)>& use);

struct Stats {
  int drawCalls = 0;
  int triangles = 0;
};

class SceneRenderer;
class GuiRenderer;

}  // namespace gl
}  // namespace pw
