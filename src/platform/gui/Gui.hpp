// The immediate-mode GUI: style sets with named text styles, and a pass that records labels,
// textures and buttons into a draw list. The headless backend keeps the list for tests and
// the trace; the GL backend draws it with a real font.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonWriter.hpp"
#include "platform/core/Math.hpp"

namespace pw {

enum class TextAlign { Left, Center, Right };  // horizontal; text is always centred vertically
const char* TextAlignName(TextAlign align);    // "left", "center", "right"

// A text style belongs to its style set; every lookup by name returns the same object.
struct TextStyle {
  std::string font = "display";  // the renderer maps this to a TrueType face
  int fontSize = 0;              // pixels; 0 means the renderer's default
  TextAlign align = TextAlign::Center;
  Color textColor = Color::White();  // normal-state text colour
  bool wordWrap = false;
};

class StyleSet {
 public:
  explicit StyleSet(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  // The style of this name, created with defaults on first use. The reference lives as long as
  // the style set.
  TextStyle& GetStyle(const std::string& name);
  bool HasStyle(const std::string& name) const { return styles_.count(name) != 0; }

 private:
  std::string name_;
  std::map<std::string, std::unique_ptr<TextStyle>> styles_;
};

struct DrawCmd {
  enum class Op { Label, Texture, Button };
  Op op = Op::Label;
  Rect rect;
  std::string text;
  int size = 0;
  Color color = Color::White();  // text colour
  Color tint = Color::White();   // the GUI colour at the time of the draw
  TextAlign align = TextAlign::Center;
  std::string texture;
  std::string font;
  bool wordWrap = false;

  // The command as the trace records it.
  void WriteJson(JsonWriter& w) const;
};
const char* DrawOpName(DrawCmd::Op op);  // "label", "texture", "button"

// One GUI pass. Components draw through it in their OnGui hook.
class Gui {
 public:
  // Starts a pass on a screen of W × H pixels, with the pointer state of this frame.
  void BeginPass(int width, int height, Vec2 pointer, bool pointerDown, bool pointerUp,
                 Vec2 pointerDownAt);

  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  void Label(Rect rect, const std::string& text, const TextStyle& style);
  void DrawTexture(Rect rect, const std::string& texture);
  // A button is clicked when the pointer went down inside it and comes up inside it; the
  // click is reported in the pass of the frame in which the pointer comes up.
  bool Button(Rect rect, const std::string& text, const TextStyle& style);
  bool Button(Rect rect, const std::string& texture);

  // The GUI colour tints textures and buttons drawn after it is set.
  Color color = Color::White();
  // Where the pointer was at the click being reported (GUI pixels, origin top-left).
  Vec2 PointerPosition() const { return pointer_; }

  const std::vector<DrawCmd>& DrawList() const { return drawList_; }
  // Appends to this pass's list without the button logic (platform overlays).
  void Add(DrawCmd cmd) { drawList_.push_back(std::move(cmd)); }

 private:
  bool Clicked(Rect rect) const;
  int width_ = 0, height_ = 0;
  Vec2 pointer_, pointerDownAt_;
  bool pointerDown_ = false, pointerUp_ = false;
  std::vector<DrawCmd> drawList_;
};

}  // namespace pw
