/*
 * Maps each render scale mode to its label, command word and saved percentage through the single
 * table kModes, whose order is also the cycling order. The constructor loads the mode from the
 * preferences, and setting or cycling it saves the percentage back.
 */
#include "platform/core/RendererSettings.hpp"

#include <iterator>

#include "platform/core/Prefs.hpp"

namespace pw {

namespace {

struct ModeInfo {
  RenderScaleMode mode;
  const char* label;
  const char* word;
  int percent;  // the saved value; 0 for Auto
};

constexpr ModeInfo kModes[] = {
    {RenderScaleMode::Auto, "AUTO", "auto", 0},
    {RenderScaleMode::Full, "100 %", "100", 100},
    {RenderScaleMode::ThreeQuarters, "75 %", "75", 75},
    {RenderScaleMode::Half, "50 %", "50", 50},
};

const ModeInfo& Info(RenderScaleMode mode) {
  for (const ModeInfo& m : kModes)
    if (m.mode == mode) return m;
  // A mode without a row is treated as Auto.
  return kModes[0];
}

}  // namespace

const char* RenderScaleLabel(RenderScaleMode mode) {
  return Info(mode).label;
}

bool ParseRenderScaleMode(const std::string& word, RenderScaleMode* mode) {
  for (const ModeInfo& m : kModes)
    if (word == m.word) {
      *mode = m.mode;
      return true;
    }
  return false;
}

float FixedRenderScale(RenderScaleMode mode) {
  return static_cast<float>(Info(mode).percent) / 100.0f;
}

RendererSettings::RendererSettings(Prefs& prefs) : prefs_(prefs) {
  const int saved = prefs_.GetInt(kRenderScaleKey);
  // A saved number that matches no row, such as 60, leaves mode_ at its default, Auto.
  for (const ModeInfo& m : kModes)
    if (m.percent == saved) mode_ = m.mode;
}

void RendererSettings::SetRenderScaleMode(RenderScaleMode mode) {
  mode_ = mode;
  prefs_.SetInt(kRenderScaleKey, Info(mode).percent);
}

RenderScaleMode RendererSettings::CycleRenderScaleMode() {
  size_t i = 0;
  while (kModes[i].mode != mode_) ++i;
  // The modulo wraps the last row to the first: from Half, (3 + 1) % 4 is 0, which is Auto.
  SetRenderScaleMode(kModes[(i + 1) % std::size(kModes)].mode);
  return mode_;
}

}  // namespace pw
