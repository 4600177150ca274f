// RendererSettings: the player's choices for the renderer, kept in the preferences, and what
// the renderer reports back. Reached as World().Renderer(); a headless run keeps the choices and
// draws nothing.
#pragma once

#include <string>

namespace pw {

class Prefs;

// How much of the window's resolution the 3D scene is drawn at (the GUI is always drawn at
// full resolution). Auto follows the measured frame time between half and full.
enum class RenderScaleMode { Auto, Full, ThreeQuarters, Half };

// The text a settings screen shows: "AUTO", "100 %", "75 %", "50 %".
const char* RenderScaleLabel(RenderScaleMode mode);
// The command line's words "auto", "100", "75", "50"; false for any other.
bool ParseRenderScaleMode(const std::string& word, RenderScaleMode* mode);
// The fixed fraction of a mode; 0 for Auto.
float FixedRenderScale(RenderScaleMode mode);

class RendererSettings {
 public:
  // The preference key: 0 (or missing) AUTO, else the percentage.
  static constexpr const char* kRenderScaleKey = "RenderScale";

  // Reads the saved choice; `prefs` must outlive this.
  explicit RendererSettings(Prefs& prefs);

  RenderScaleMode GetRenderScaleMode() const { return mode_; }
  // Chooses and saves in the preferences.
  void SetRenderScaleMode(RenderScaleMode mode);
  // AUTO → 100 % → 75 % → 50 % → AUTO, saved; returns the new mode (for a settings button).
  RenderScaleMode CycleRenderScaleMode();
  // Chooses for this run only, leaving the saved choice alone (automation).
  void OverrideRenderScaleMode(RenderScaleMode mode) { mode_ = mode; }

  // The fraction of the window the last frame's 3D scene was drawn at (1 until one is drawn).
  float CurrentRenderScale() const { return current_; }
  void ReportRenderScale(float scale) { current_ = scale; }

 private:
  Prefs& prefs_;
  RenderScaleMode mode_ = RenderScaleMode::Auto;
  float current_ = 1;
};

}  // namespace pw
