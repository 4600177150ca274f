// Fonts for the GUI: TrueType/OpenType faces found through fontconfig, glyph atlases baked per
// pixel size (stb_truetype + stb_rect_pack), and the layout of a label's text in its rectangle.
// No GL here: the renderer uploads an atlas's coverage bitmap as a texture.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/gui/Gui.hpp"

namespace pw {

class Log;
class FontFace;

struct Glyph {
  float x0, y0, x1, y1;  // bitmap box relative to the pen on the baseline (pixels, y down)
  float u0, v0, u1, v1;  // atlas coordinates, 0 … 1
  float advance;         // pen advance in pixels
  int glyphIndex;
};

// One face baked at one pixel size: a single-channel coverage bitmap with every glyph packed in.
class FontAtlas {
 public:
  FontAtlas(std::shared_ptr<FontFace> face, int pixelSize);
  ~FontAtlas();

  int PixelSize() const { return pixelSize_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Coverage() const { return coverage_; }  // width × height bytes
  uint64_t Id() const { return id_; }         // unique per atlas; the renderer's texture cache key
  float Ascent() const { return ascent_; }    // above the baseline, positive
  float Descent() const { return descent_; }  // below the baseline, negative
  float LineHeight() const { return lineHeight_; }
  // The glyph of a code point, or of '?' when the face lacks it; null only for an empty atlas.
  const Glyph* Find(uint32_t codepoint) const;
  float Kerning(const Glyph& a, const Glyph& b) const;

 private:
  void Bake();
  std::shared_ptr<FontFace> face_;
  int pixelSize_;
  float scale_ = 1;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> coverage_;
  std::map<uint32_t, Glyph> glyphs_;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  uint64_t id_;
};

// A positioned glyph quad in screen pixels (origin top-left).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

// Lays out UTF-8 text in `rect`: lines split at '\n' (and, with wordWrap, between words that
// would overflow the width), each aligned left, centred or right, the block centred vertically.
std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, std::string_view text, Rect rect,
                                  TextAlign align, bool wordWrap);
// Width in pixels of one line of text (no line breaks considered).
float MeasureText(const FontAtlas& atlas, std::string_view text);
// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

// The fonts the GUI asks for by style name, with their atlases cached per pixel size.
// "display" (the default) is League Spartan Bold; "sans" is DejaVu Sans Bold, the fallback for
// every face that is not installed (logged once).
class FontLibrary {
 public:
  explicit FontLibrary(Log* log = nullptr);
  ~FontLibrary();
  void SetLog(Log* log) { log_ = log; }

  // The atlas for that style font name at that size (clamped to 4 … 400 px); null when no font
  // at all could be found (logged once). The atlas lives at least until the next BeginFrame.
  const FontAtlas* Atlas(const std::string& font, int pixelSize);
  // Starts making that atlas on a worker, unless it is made or being made; true once it is
  // ready, so that Atlas hands it over without baking it on the caller's thread (the big sizes
  // of an enlarged capture take a tenth of a second each).
  bool Prepare(const std::string& font, int pixelSize);
  // Starts a frame: atlases beyond the most recently used kMaxAtlases, and not used in the
  // frame that just ended, are dropped (a window dragged through many sizes would otherwise
  // keep one atlas per size); `onDrop` hears of each (the renderer frees its texture).
  void BeginFrame();
  void OnDrop(std::function<void(uint64_t atlasId)> onDrop) { onDrop_ = std::move(onDrop); }
  size_t AtlasCount() const { return atlases_.size(); }
  static constexpr size_t kMaxAtlases = 16;
  // The file fontconfig finds for a pattern such as "League Spartan:bold", or "" when the best
  // match is not of that family.
  static std::string FindFontFile(const std::string& pattern);

 private:
  using Key = std::pair<std::string, int>;  // face name and clamped pixel size
  static Key KeyOf(const std::string& font, int pixelSize);
  std::shared_ptr<FontFace> Face(const std::string& font);
  // Takes over the atlas a worker has made for `key`, waiting for it if need be.
  void Adopt(const Key& key);
  Log* log_;
  std::map<std::string, std::shared_ptr<FontFace>> faces_;
  struct Slot {
    std::unique_ptr<FontAtlas> atlas;
    uint64_t lastUsed = 0;
  };
  std::map<Key, Slot> atlases_;
  struct Baking;
  std::map<Key, std::shared_ptr<Baking>> baking_;
  uint64_t frame_ = 1;
  std::function<void(uint64_t)> onDrop_;
  bool reportedMissing_ = false;
};

}  // namespace pw
