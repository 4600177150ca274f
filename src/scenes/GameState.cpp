/*
 * Registers named probes with the world, through which the trace reads static game values. Each
 * probe reads its static when it is called and wraps the result in Json, so it reports the value
 * of that moment and not the one at registration. Nothing here changes the state. RegisterGame
 * calls this after it has registered the scenes and templates.
 */
#include "cosmetics/FurSelectorScript.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Life.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/GUI_Pause.hpp"
#include "platform/world/World.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/AddDownforce.hpp"
#include "vehicle/DriftCamera.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon {

// The class-wide game state, as the trace reports it ("Class.member").
void RegisterGameState(pw::World& world) {
  // The key is a plain string that the compiler can't check against the member: after renaming a
  // static, change its key by hand too.
  world.AddStateProbe("GUI_Countdown.GameOver", [] { return pw::Json(GUI_Countdown::GameOver); });
  world.AddStateProbe("GUI_Countdown.timeLeft", [] { return pw::Json(GUI_Countdown::timeLeft); });
  // The lambdas capture nothing and read only static members, so no probe holds a pointer to a
  // scene object that a load could destroy.
  world.AddStateProbe("GUI_Countdown.startedCounting",
                      [] { return pw::Json(GUI_Countdown::startedCounting); });
  world.AddStateProbe("GUI_Countdown.ShowTimeUpGUI",
                      [] { return pw::Json(GUI_Countdown::ShowTimeUpGUI); });
  world.AddStateProbe("GUI_Countdown.ShowGameOverGUI",
                      [] { return pw::Json(GUI_Countdown::ShowGameOverGUI); });
  world.AddStateProbe("GUI_Score.Score", [] { return pw::Json(GUI_Score::Score); });
  world.AddStateProbe("GUI_Score.BestScore", [] { return pw::Json(GUI_Score::BestScore); });
  world.AddStateProbe("GUI_Life.Lives", [] { return pw::Json(GUI_Life::Lives); });
  world.AddStateProbe("GUI_Info.ShowInfo", [] { return pw::Json(GUI_Info::ShowInfo); });
  world.AddStateProbe("AddDownforce.RelativeDownforce",
                      [] { return pw::Json(AddDownforce::RelativeDownforce); });
  world.AddStateProbe("TouchControls.TouchInputHorizontal",
                      [] { return pw::Json(TouchControls::TouchInputHorizontal); });
  world.AddStateProbe("TouchControls.TouchInputVertical",
                      [] { return pw::Json(TouchControls::TouchInputVertical); });
  // The key keeps the m_ prefix because it spells the member exactly as the class does.
  world.AddStateProbe("DriftCamera.m_ShowingSideView",
                      [] { return pw::Json(DriftCamera::m_ShowingSideView); });
  world.AddStateProbe("GUI_Pause.ShowPauseGUI", [] { return pw::Json(GUI_Pause::ShowPauseGUI); });
  world.AddStateProbe("FurSelectorScript.FurSelectorBtnString",
                      [] { return pw::Json(FurSelectorScript::FurSelectorBtnString); });
}

}  // namespace purrwagon
