/*
 * Records a GUI pass as a flat list of draw commands and answers button clicks at once. BeginPass
 * stores the frame's pointer state and empties the list, and each later draw call appends a
 * command stamped with the GUI colour of that moment. A button is recorded as a label or texture,
 * has its op changed, and is then tested against the stored pointer.
 */
#include "platform/gui/Gui.hpp"

namespace pw {

const char* TextAlignName(TextAlign align) {
  switch (align) {
    case TextAlign::Left:
      return "left";
    case TextAlign::Center:
      return "center";
    case TextAlign::Right:
      return "right";
  }
  return "center";
}

const char* DrawOpName(DrawCmd::Op op) {
  switch (op) {
    case DrawCmd::Op::Label:
      return "label";
    case DrawCmd::Op::Texture:
      return "texture";
    case DrawCmd::Op::Button:
      return "button";
  }
  return "label";
}

TextStyle& StyleSet::GetStyle(const std::string& name) {
  // The lookup adds an empty slot for a new name, which is filled here, so HasStyle is true after
  // the first GetStyle.
  auto& s = styles_[name];
  if (!s) s = std::make_unique<TextStyle>();
  return *s;
}

void DrawCmd::WriteJson(JsonWriter& w) const {
  w.BeginObject().Field("op", DrawOpName(op)).Field("rect", rect);
  // A textured button still writes these fields, with empty text and size 0, because its op is
  // Button.
  if (op != Op::Texture || !text.empty())
    w.Field("text", text)
        .Field("size", size)
        .Field("color", color)
        .Field("align", TextAlignName(align));
  w.Field("tint", tint);
  if (!texture.empty()) w.Field("texture", texture);
  w.EndObject();
}

void Gui::BeginPass(int width, int height, Vec2 pointer, bool pointerDown, bool pointerUp,
                    Vec2 pointerDownAt) {
  width_ = width;
  height_ = height;
  pointer_ = pointer;
  pointerDown_ = pointerDown;
  pointerUp_ = pointerUp;
  pointerDownAt_ = pointerDownAt;
  // A tint left over from the previous pass would otherwise colour this one.
  color = Color::White();
  drawList_.clear();
}

void Gui::Label(Rect rect, const std::string& text, const TextStyle& style) {
  DrawCmd c;
  c.op = DrawCmd::Op::Label;
  c.rect = rect;
  c.text = text;
  c.size = style.fontSize;
  c.color = style.textColor;
  c.tint = color;
  c.align = style.align;
  c.font = style.font;
  c.wordWrap = style.wordWrap;
  drawList_.push_back(std::move(c));
}

void Gui::DrawTexture(Rect rect, const std::string& texture) {
  DrawCmd c;
  c.op = DrawCmd::Op::Texture;
  c.rect = rect;
  c.tint = color;
  c.texture = texture;
  drawList_.push_back(std::move(c));
}

bool Gui::Clicked(Rect rect) const {
  // Both ends of the press count: going down at one button and lifting over another clicks
  // neither.
  return pointerUp_ && rect.Contains(pointer_.x, pointer_.y) &&
         rect.Contains(pointerDownAt_.x, pointerDownAt_.y);
}

bool Gui::Button(Rect rect, const std::string& text, const TextStyle& style) {
  Label(rect, text, style);
  // Relies on Label having just appended this button's command.
  drawList_.back().op = DrawCmd::Op::Button;
  return Clicked(rect);
}

bool Gui::Button(Rect rect, const std::string& texture) {
  DrawTexture(rect, texture);
  drawList_.back().op = DrawCmd::Op::Button;
  return Clicked(rect);
}

}  // namespace pw
