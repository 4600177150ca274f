#include "platform/render/FontAtlas.hpp"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/core/BackgroundTask.hpp"
#include "platform/core/Log.hpp"

namespace pw {

// [SECTION] faces

class FontFace {
 public:
  static std::shared_ptr<FontFace> Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto face = std::shared_ptr<FontFace>(new FontFace);
    face->data.assign(std::istreambuf_iterator<char>(in), {});
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
    face->path = path;
    return face;
  }
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  std::string path;

 private:
  FontFace() = default;
};

namespace {

std::atomic<uint64_t> nextAtlasId{1};

// Printable ASCII, Latin-1 and the punctuation a score line or a credit may use.
std::vector<uint32_t> BakedCodepoints() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u,
                     0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2605u, 0xFFFDu})
    cps.push_back(c);
  return cps;
}

int NextPow2(int v) {
  int p = 64;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

// [SECTION] atlas

FontAtlas::FontAtlas(std::shared_ptr<FontFace> face, int pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize), id_(nextAtlasId++) {
  Bake();
}

FontAtlas::~FontAtlas() = default;

void FontAtlas::Bake() {
  const stbtt_fontinfo* info = &face_->info;
  scale_ = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize_));
  int asc, desc, gap;
  stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
  ascent_ = asc * scale_;
  descent_ = desc * scale_;
  lineHeight_ = (asc - desc + gap) * scale_;

  struct Pending {
    uint32_t cp;
    int glyph, x0, y0, x1, y1;
  };
  std::vector<Pending> pending;
  std::vector<stbrp_rect> rects;
  constexpr int kPad = 1;
  long area = 0;
  for (uint32_t cp : BakedCodepoints()) {
    int g = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    if (g == 0 && cp != ' ') continue;
    Pending p{cp, g, 0, 0, 0, 0};
    stbtt_GetGlyphBitmapBox(info, g, scale_, scale_, &p.x0, &p.y0, &p.x1, &p.y1);
    int w = p.x1 - p.x0 + 2 * kPad, h = p.y1 - p.y0 + 2 * kPad;
    rects.push_back({static_cast<int>(pending.size()), w, h, 0, 0, 0});
    area += static_cast<long>(w) * h;
    pending.push_back(p);
  }
  // Grow the atlas until everything fits.
  int side = NextPow2(static_cast<int>(std::sqrt(area * 1.2)) + 1);
  for (width_ = side, height_ = side / 2;; height_ < width_ ? height_ *= 2 : width_ *= 2) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(width_));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width_, height_, nodes.data(), static_cast<int>(nodes.size()));
    if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) || width_ >= 8192)
      break;
  }
  coverage_.assign(static_cast<size_t>(width_) * height_, 0);
  for (const auto& r : rects) {
    if (!r.was_packed) continue;
    const Pending& p = pending[static_cast<size_t>(r.id)];
    int w = p.x1 - p.x0, h = p.y1 - p.y0;
    if (w > 0 && h > 0)
      stbtt_MakeGlyphBitmap(info, &coverage_[static_cast<size_t>(r.y + kPad) * width_ + r.x + kPad],
                            w, h, width_, scale_, scale_, p.glyph);
    int adv, lsb;
    stbtt_GetGlyphHMetrics(info, p.glyph, &adv, &lsb);
    float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
    glyphs_[p.cp] = Glyph{static_cast<float>(p.x0),
                          static_cast<float>(p.y0),
                          static_cast<float>(p.x1),
                          static_cast<float>(p.y1),
                          (r.x + kPad) / fw,
                          (r.y + kPad) / fh,
                          (r.x + kPad + w) / fw,
                          (r.y + kPad + h) / fh,
                          adv * scale_,
                          p.glyph};
  }
}

const Glyph* FontAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find('?');
  return it != glyphs_.end() ? &it->second : nullptr;
}

float FontAtlas::Kerning(const Glyph& a, const Glyph& b) const {
  return stbtt_GetGlyphKernAdvance(&face_->info, a.glyphIndex, b.glyphIndex) * scale_;
}

// [SECTION] layout

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

namespace {

float Measure(const FontAtlas& atlas, const uint32_t* b, const uint32_t* e) {
  float w = 0;
  const Glyph* prev = nullptr;
  for (const uint32_t* p = b; p != e; ++p) {
    const Glyph* g = atlas.Find(*p);
    if (!g) continue;
    if (prev) w += atlas.Kerning(*prev, *g);
    w += g->advance;
    prev = g;
  }
  return w;
}

using Line = std::pair<size_t, size_t>;  // [begin, end) into the code points

// Breaks at '\n' and, when wrapping, before the word that would overflow `width`.
std::vector<Line> BreakLines(const FontAtlas& atlas, const std::vector<uint32_t>& cps, float width,
                             bool wrap) {
  std::vector<Line> lines;
  size_t start = 0;
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != '\n') continue;
    size_t lineStart = start;
    while (wrap && Measure(atlas, &cps[lineStart], cps.data() + i) > width) {
      size_t cut = 0;  // last space that keeps the line within width
      for (size_t k = lineStart + 1; k < i; ++k)
        if (cps[k] == ' ' && Measure(atlas, &cps[lineStart], &cps[k]) <= width) cut = k;
      if (cut == 0) break;  // one word wider than the rectangle: let it overflow
      lines.emplace_back(lineStart, cut);
      lineStart = cut + 1;
    }
    lines.emplace_back(lineStart, i);
    start = i + 1;
  }
  return lines;
}

}  // namespace

float MeasureText(const FontAtlas& atlas, std::string_view text) {
  auto cps = DecodeUtf8(text);
  return Measure(atlas, cps.data(), cps.data() + cps.size());
}

std::vector<GlyphQuad> LayoutText(const FontAtlas& atlas, std::string_view text, Rect rect,
                                  TextAlign align, bool wordWrap) {
  std::vector<GlyphQuad> quads;
  auto cps = DecodeUtf8(text);
  auto lines = BreakLines(atlas, cps, rect.width, wordWrap);
  float lineH = atlas.LineHeight(), boxH = atlas.Ascent() - atlas.Descent();
  float blockH = boxH + lineH * static_cast<float>(lines.size() - 1);
  float top = rect.y + (rect.height - blockH) * 0.5f;
  for (size_t li = 0; li < lines.size(); ++li) {
    auto [b, e] = lines[li];
    float w = Measure(atlas, cps.data() + b, cps.data() + e);
    float x = align == TextAlign::Left    ? rect.x
              : align == TextAlign::Right ? rect.x + rect.width - w
                                          : rect.x + (rect.width - w) * 0.5f;
    float baseline = std::round(top + atlas.Ascent() + lineH * static_cast<float>(li));
    const Glyph* prev = nullptr;
    for (size_t i = b; i < e; ++i) {
      const Glyph* g = atlas.Find(cps[i]);
      if (!g) continue;
      if (prev) x += atlas.Kerning(*prev, *g);
      if (g->x1 > g->x0) {
        float gx = std::round(x + g->x0);
        quads.push_back({gx, baseline + g->y0, gx + (g->x1 - g->x0), baseline + g->y1, g->u0, g->v0,
                         g->u1, g->v1});
      }
      x += g->advance;
      prev = g;
    }
  }
  return quads;
}

// [SECTION] library

FontLibrary::FontLibrary(Log* log) : log_(log) {}
FontLibrary::~FontLibrary() = default;

std::shared_ptr<FontFace> FontLibrary::Face(const std::string& font) {
  auto it = faces_.find(font);
  if (it != faces_.end()) return it->second;
  const char* pattern = font == "sans" ? "DejaVu Sans:bold" : "League Spartan:bold";
  std::shared_ptr<FontFace> face;
  if (auto file = FindFontFile(pattern); !file.empty()) face = FontFace::Load(file);
  if (!face && font != "sans") {
    face = Face("sans");
    if (face && log_)
      log_->Warning(std::string("font '") + pattern + "' not found; using " + face->path);
  }
  if (!face && !reportedMissing_ && log_) {
    log_->Error(
        "no font found (install fonts-league-spartan or fonts-dejavu-core): text is "
        "not drawn");
    reportedMissing_ = true;
  }
  faces_[font] = face;
  return face;
}

struct FontLibrary::Baking {
  std::shared_ptr<std::unique_ptr<FontAtlas>> made = std::make_shared<std::unique_ptr<FontAtlas>>();
  std::optional<BackgroundTask> task;
};

FontLibrary::Key FontLibrary::KeyOf(const std::string& font, int pixelSize) {
  return {font == "sans" ? font : "display", std::clamp(pixelSize, 4, 400)};
}

const FontAtlas* FontLibrary::Atlas(const std::string& font, int pixelSize) {
  const Key key = KeyOf(font, pixelSize);
  if (baking_.count(key)) Adopt(key);
  auto& slot = atlases_[key];
  if (!slot.atlas) {
    auto face = Face(key.first);
    if (!face) {
      atlases_.erase(key);
      return nullptr;
    }
    slot.atlas = std::make_unique<FontAtlas>(face, key.second);
  }
  slot.lastUsed = frame_;
  return slot.atlas.get();
}

bool FontLibrary::Prepare(const std::string& font, int pixelSize) {
  const Key key = KeyOf(font, pixelSize);
  if (atlases_.count(key)) return true;
  auto it = baking_.find(key);
  if (it == baking_.end()) {
    auto face = Face(key.first);
    if (!face) return true;  // nothing to wait for: Atlas reports it
    auto baking = std::make_shared<Baking>();
    baking->task.emplace([made = baking->made, face, size = key.second] {
      *made = std::make_unique<FontAtlas>(face, size);
      return false;
    });
    it = baking_.emplace(key, std::move(baking)).first;
  }
  if (!it->second->task->Done()) return false;
  Adopt(key);
  return true;
}

void FontLibrary::Adopt(const Key& key) {
  auto it = baking_.find(key);
  it->second->task->Join();
  Slot& slot = atlases_[key];
  slot.atlas = std::move(*it->second->made);
  slot.lastUsed = frame_;
  baking_.erase(it);
}

void FontLibrary::BeginFrame() {
  while (atlases_.size() > kMaxAtlases) {
    auto oldest = atlases_.end();
    for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
      if (it->second.lastUsed < frame_ &&
          (oldest == atlases_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == atlases_.end()) break;  // all in use by the last frame
    if (onDrop_) onDrop_(oldest->second.atlas->Id());
    atlases_.erase(oldest);
  }
  ++frame_;
}

}  // namespace pw
