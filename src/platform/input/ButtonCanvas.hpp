// An on-screen button canvas: buttons in screen rectangles whose pointer events call handlers.
// Touches and the mouse (touch 0) press them; the frame loop routes this frame's touches to the
// live canvases at the input step (Route).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class Input;

class ButtonCanvas final : public Component {
 public:
  struct Button {
    std::string name;
    // Rectangle as fractions of the screen (x, y, width, height in 0 … 1, origin top-left), so
    // the layout follows the window size.
    Rect area;
    std::string icon;  // texture drawn on the button
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    std::function<void()> onClick;
    // Touch ids pressing this button right now.
    std::vector<int> pressedBy;
  };

  Button& AddButton(Button button) {
    buttons_.push_back(std::move(button));
    return buttons_.back();
  }
  std::vector<Button>& Buttons() { return buttons_; }
  Rect ScreenRect(const Button& b, int w, int h) const {
    return {b.area.x * w, b.area.y * h, b.area.width * w, b.area.height * h};
  }
  void OnDisable() override;
  // Draws each button's icon in its rectangle, brighter while it is held.
  void OnGui(Gui& gui) override;
  // Feeds one touch event (GUI pixels, origin top-left).
  void Touch(int id, int phase, float x, float y, int w, int h);
  // Feeds the fingers that went down or up this frame to the live canvases, on a screen of
  // w × h. While the game is paused (`releasesOnly`) only fingers lifting are heard, so that no
  // button pressed before the pause stays held after it and none is pressed through the pause
  // screen.
  static void Route(const Input& input, const std::vector<ButtonCanvas*>& canvases,
                    bool releasesOnly, int w, int h);
  // Whether this frame has a finger going down or up at all (most frames have none).
  static bool AnyTouchChange(const Input& input);

 private:
  std::vector<Button> buttons_;
};

}  // namespace pw
