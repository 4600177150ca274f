/*
 * Builds the HUD object and the sounds of the play scene, then has the field and the screens built
 * around them. One PlaySceneRefs travels through the build: the HUD, countdown and shared sounds
 * are filled in here, and BuildPlayField adds the car and the button canvases. The countdown is
 * wired in two steps, its sounds before the field exists and the car and canvases after.
 */
#include "scenes/PlayScene.hpp"
#include "content/ClipNames.hpp"
#include "content/Content.hpp"
#include "game/ObjectNames.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Life.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/world/World.hpp"
#include "scenes/MusicSwitch.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

namespace {

// [SECTION] tuning of the play scene
struct SoundDef {
  const char* object;
  const char* clip;
  bool loop;
  float volume;
  pw::AudioBus bus = pw::AudioBus::Sound;
};
constexpr SoundDef kMeow{"MeowSound", clips::kMeow, false, 1.0f};
constexpr SoundDef kMusic1{"Music1", clips::kDriveMusic, true, 0.55f, pw::AudioBus::Music};
constexpr SoundDef kMusic2{"Music2", clips::kLoopMusic, true, 0.55f, pw::AudioBus::Music};
constexpr SoundDef kGameOver{"GameOverSound", clips::kGameOver, false, 0.9f};
constexpr SoundDef kCatch{objectname::kCatchSound, clips::kCatch, false, 0.9f};

// Each sound gets an object of its own, so several can be set up with different clips, volumes and
// buses.
pw::SoundSource& MakeSound(pw::World& world, const SoundDef& d) {
  auto& s = world.CreateObject(d.object).Add<pw::SoundSource>();
  s.clip = d.clip;
  s.clipLength = content::ClipDuration(d.clip);
  s.loop = d.loop;
  s.volume = d.volume;
  s.bus = d.bus;
  return s;
}

struct Hud {
  GUI_Countdown* countdown;
};

// The four components share one object and one style set; only the countdown is handed back,
// because the caller still has to wire it.
Hud BuildHud(pw::World& world) {
  pw::StyleSet* skin = &world.Skin("HUD");
  pw::SceneObject& hud = world.CreateObject("HUD");
  auto& countdown = hud.Add<GUI_Countdown>();
  countdown.MySkin = skin;
  hud.Add<GUI_Score>().MySkin = skin;
  hud.Add<GUI_Life>().MySkin = skin;
  hud.Add<GUI_Info>().MySkin = skin;
  return {&countdown};
}

}  // namespace

void BuildPlayScene(pw::World& world) {
  PlaySceneRefs refs;
  Hud hud = BuildHud(world);
  GUI_Countdown& c = *hud.countdown;
  refs.hud = &c.Object();
  refs.countdown = &c;
  c.MeowSound = &MakeSound(world, kMeow);
  c.Music1 = refs.driveMusic = &MakeSound(world, kMusic1);
  c.Music2 = refs.loopMusic = &MakeSound(world, kMusic2);
  c.GameOverSound = &MakeSound(world, kGameOver);
  refs.catchSound = &MakeSound(world, kCatch);
  auto& music = world.CreateObject("MusicSwitch").Add<MusicSwitch>();
  music._AudioSource1 = c.Music1;
  music._AudioSource2 = c.Music2;

  // refs.car and both canvases are null until this returns, so the countdown can take them only
  // afterwards. BuildPlayScreens dereferences refs.hud, which was set above.
  BuildPlayField(world, refs);
  c.purrwagon_root = refs.car;
  c.CanvasButtonsLeftHanded = refs.canvasLeftHanded;
  c.CanvasButtonsRightHanded = refs.canvasRightHanded;
  BuildPlayScreens(world, refs);
}

}  // namespace purrwagon
