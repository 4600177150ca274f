#include "gameplay/GUI_Countdown.hpp"
#include "gameplay/GUI_Life.hpp"
#include "gameplay/GUI_Score.hpp"
#include "hud/GUI_Info.hpp"
#include "platform/audio/SoundSource.hpp"
#include "platform/core/World.hpp"
#include "platform/input/ButtonCanvas.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {

namespace {

// [SECTION] tuning of the play scene
struct SoundDef {
  const char* object;
  const char* clip;
  float seconds;
  bool loop;
  float volume;
};
constexpr SoundDef kMeow{"MeowSound", "meow", 0.6f, false, 1.0f};
constexpr SoundDef kMusic1{"Music1", "music_drive", 32.0f, true, 0.55f};
constexpr SoundDef kMusic2{"Music2", "music_loop", 32.0f, true, 0.55f};
constexpr SoundDef kGameOver{"GameOverSound", "gameover", 1.8f, false, 0.9f};
constexpr SoundDef kCatch{"CollisionGoodball", "catch", 0.35f, false, 0.9f};

pw::SoundSource& MakeSound(pw::World& world, const SoundDef& d) {
  auto& s = world.CreateObject(d.object).Add<pw::SoundSource>();
  s.clip = d.clip;
  s.clipLength = d.seconds;
  s.loop = d.loop;
  s.volume = d.volume;
  return s;
}

struct Hud {
  GUI_Countdown* countdown;
};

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
  Hud hud = BuildHud(world);
  GUI_Countdown& c = *hud.countdown;
  c.MeowSound = &MakeSound(world, kMeow);
  c.Music1 = &MakeSound(world, kMusic1);
  c.Music2 = &MakeSound(world, kMusic2);
  c.GameOverSound = &MakeSound(world, kGameOver);
  MakeSound(world, kCatch);

  pw::SceneObject& car = world.CreateObject("purrwagon_root");
  car.SetTag("Player");
  car.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
  c.purrwagon_root = &car;

  pw::SceneObject& left = world.CreateObject("CanvasButtonsLeftHanded");
  left.Add<pw::ButtonCanvas>();
  pw::SceneObject& right = world.CreateObject("CanvasButtonsRightHanded");
  right.Add<pw::ButtonCanvas>();
  right.SetActive(false);
  c.CanvasButtonsLeftHanded = &left;
  c.CanvasButtonsRightHanded = &right;
}

}  // namespace purrwagon
