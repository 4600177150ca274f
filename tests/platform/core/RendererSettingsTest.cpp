// The render scale setting: kept in the preferences under a platform key, cycled by a settings
// button, overridden for one run by automation.
#include "platform/core/RendererSettings.hpp"

#include <gtest/gtest.h>

#include "platform/core/Database.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefs.hpp"

namespace pw {
namespace {

// Runs the render scale setting against an in-memory database, so nothing outlives a test. The
// tests change the mode through one RendererSettings and then build a fresh one over the same
// Prefs, which stands for the next start of the program: what the fresh one reports is what was
// really saved.
struct RendererSettingsTest : ::testing::Test {
  RendererSettingsTest() : db(MakeDb(log)), prefs(db) {}
  static Database MakeDb(Log& log) {
    log.SetEcho(false);
    return Database::InMemory(log);
  }
  // The order matters: members are built as declared, and the database needs a finished log, the
  // preferences a finished database.
  Log log;
  Database db;
  Prefs prefs;
};

TEST_F(RendererSettingsTest, TheChoiceIsSavedAndCyclesThroughEveryMode) {
  EXPECT_EQ(RendererSettings(prefs).GetRenderScaleMode(), RenderScaleMode::Auto) << "by default";
  RendererSettings settings(prefs);
  const std::pair<RenderScaleMode, int> cycle[] = {{RenderScaleMode::Full, 100},
                                                   {RenderScaleMode::ThreeQuarters, 75},
                                                   {RenderScaleMode::Half, 50},
                                                   {RenderScaleMode::Auto, 0}};
  for (auto [mode, saved] : cycle) {
    EXPECT_EQ(settings.CycleRenderScaleMode(), mode);
    // The fallback of -1 tells a missing key from Auto, which is saved as 0.
    EXPECT_EQ(prefs.GetInt(RendererSettings::kRenderScaleKey, -1), saved);
    EXPECT_EQ(RendererSettings(prefs).GetRenderScaleMode(), mode) << "read back at the next start";
  }
  EXPECT_STREQ(RenderScaleLabel(RenderScaleMode::Auto), "AUTO");
  EXPECT_STREQ(RenderScaleLabel(RenderScaleMode::ThreeQuarters), "75 %");
}

TEST_F(RendererSettingsTest, AnOverrideLastsOneRunAndOddSavedValuesMeanAuto) {
  RendererSettings settings(prefs);
  settings.SetRenderScaleMode(RenderScaleMode::Half);
  settings.OverrideRenderScaleMode(RenderScaleMode::Full);
  EXPECT_EQ(settings.GetRenderScaleMode(), RenderScaleMode::Full);
  EXPECT_EQ(RendererSettings(prefs).GetRenderScaleMode(), RenderScaleMode::Half);
  // 33 is none of the saved values 100, 75, 50 and 0, so a fresh reader falls back to Auto.
  prefs.SetInt(RendererSettings::kRenderScaleKey, 33);
  EXPECT_EQ(RendererSettings(prefs).GetRenderScaleMode(), RenderScaleMode::Auto);
}

}  // namespace
}  // namespace pw
