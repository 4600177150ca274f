// The look shared by the platform's overlays (the advert, the leaderboard screen). Drawn after
// the game's GUI in the same pass: a backdrop over the whole screen so that the game's texts
// never collide with the overlay's, a centred opaque panel that holds the overlay's texts, and
// plain text styles. The pictures are made by the renderer under the names used here.
#pragma once

#include "platform/core/Math.hpp"
#include "platform/gui/Gui.hpp"

namespace pw::overlay {

constexpr float kPanelAspect = 1.4f;  // width to height of the "ui_panel" picture
constexpr Color kTitleColor = Color::Yellow();
constexpr Color kHintColor{0.78f, 0.74f, 0.92f, 1};

// The whole screen of this pass.
Rect Screen(const Gui& gui);
// Covers the game beneath: with "ui_cover" (opaque) or "ui_dim" (a strong translucent black).
void Backdrop(Gui& gui, bool opaque);
// The centred panel, `heightFraction` of the screen high and kPanelAspect times as wide; on a
// narrow screen it shrinks to 96 % of the width.
Rect PanelRect(const Gui& gui, float heightFraction);
void Panel(Gui& gui, Rect panel);
// The part of `panel` at fractions x, y, width, height of its width and height.
Rect Within(Rect panel, float x, float y, float width, float height);
// A text style of `size` pixels (at least 1).
TextStyle Text(float size, TextAlign align = TextAlign::Center, Color color = Color::White());

}  // namespace pw::overlay
