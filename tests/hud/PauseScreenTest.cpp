// The pause screen: what pauses a game, that a paused game truly stands still while the GUI
// draws, the menu by keys and by taps, and the settings it keeps for the next launch.
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "game/PrefKeys.hpp"
#include "gameplay/GUI_Countdown.hpp"
#include "hud/GUI_Info.hpp"
#include "hud/GUI_Pause.hpp"
#include "hud/InputPrompts.hpp"
#include "hud/PlayerSettings.hpp"
#include "scenes/Scenes.hpp"
#include "vehicle/DriftCamera.hpp"
#include "vehicle/TouchControls.hpp"

namespace purrwagon {
namespace {

// Runs the play scene through real input and whole frames. Frame() and Frames() replace the base
// helpers of the same name so that events are gathered in seen_. Seen() therefore counts over
// several frames, while Loads() asks the world's own event log.
class PauseScreenTest : public testing::GameFixture {
 protected:
  // The flag is set before the scene loads. With false the countdown is running after these three
  // frames. With true the information overlay comes first and the countdown waits for it.
  void Play(bool showInfo = false) {
    GUI_Info::ShowInfo = showInfo;
    Load(kPlay);
    Frames(3);
  }
  // Both lookups are dereferenced at once, so call it only while the loaded scene holds the pause
  // screen, and fetch it again after a scene change.
  GUI_Pause& Screen() { return *World().Find("PauseScreen")->Get<GUI_Pause>(); }
  // Costs exactly one frame. The release is queued after that frame and reaches the game with the
  // next one, so two calls in a row still give two separate presses.
  void Press(pw::Key key, pw::InputDevice from = pw::InputDevice::Keyboard) {
    World().Input().KeyDown(key, from);
    Frame();
    World().Input().KeyUp(key, from);
  }
  // Down and up get a frame each, so code that acts on either edge sees it.
  void Tap(float x, float y) {
    World().Input().TouchDown(0, x, y);
    Frame();
    World().Input().TouchUp(0, x, y);
    Frame();
  }
  // A tap at a fraction of an item's bar, across and halfway down.
  void TapItem(GUI_Pause::Item item, float across) {
    const pw::Rect r = GUI_Pause::ItemRect(1920, 1080, item);
    Tap(r.x + r.width * across, r.y + r.height * 0.5f);
  }
  // Frames whose events are kept for Seen() until Forget().
  void Frame() {
    // The qualifier matters: without it the method would call itself for ever.
    GameFixture::Frame();
    for (const auto& e : World().Events().Events()) seen_.push_back(e);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Forget() { seen_.clear(); }
  // With an empty field the type alone decides. Otherwise the values are compared as dumped text,
  // so Seen("load", "index", pw::Json(kTitle)) counts only the loads of the title scene.
  int Seen(const std::string& type, const std::string& field = {}, const pw::Json& value = {}) {
    int n = 0;
    for (const auto& e : seen_)
      n += e["type"].AsString() == type && (field.empty() || e[field].Dump() == value.Dump());
    return n;
  }
  // Needs the screen's flag and the world's pause together, so it is false as soon as one of them
  // is off. Where both must be off, a test checks them one by one.
  bool Paused() const { return GUI_Pause::ShowPauseGUI && world_.GamePaused(); }
  bool Shows(const std::string& text) const { return !Labels(text).empty(); }
  int Loads(int scene) const { return world_.Events().Count("load", "index", pw::Json(scene)); }

  std::vector<pw::Json> seen_;
};

struct PauseKeyCase {
  // Becomes the suffix of the test's name, where googletest takes only letters, digits and
  // underscores.
  const char* name;
  pw::Key key;
  pw::InputDevice from;
};

// The parameter comes in through WithParamInterface because the fixture already brings the one
// test base class that googletest allows.
class PauseKeyTest : public PauseScreenTest, public ::testing::WithParamInterface<PauseKeyCase> {};

TEST_P(PauseKeyTest, AKeyPausesAndTheGameStandsStillWhileTheGuiDraws) {
  const PauseKeyCase c = GetParam();
  Play();
  // If the countdown were not running, the check that it stands still would pass without proving
  // anything.
  ASSERT_TRUE(GUI_Countdown::startedCounting);
  Press(c.key, c.from);
  ASSERT_TRUE(Paused());
  Frame();  // the pause starts with the frame after the key
  const float timeLeft = GUI_Countdown::timeLeft;
  const double time = World().Time().time;
  const int64_t steps = World().Time().physicsSteps;
  const pw::Vec3 car = World().Find("purrwagon_root")->GetTransform().Position();
  // Two seconds at 60 frames a second. The values are then compared for exact equality, so even a
  // single step of the clock, the physics or the car would show.
  Frames(120);
  EXPECT_EQ(GUI_Countdown::timeLeft, timeLeft);
  EXPECT_EQ(World().Time().time, time);
  EXPECT_EQ(World().Time().physicsSteps, steps);
  EXPECT_EQ(World().Find("purrwagon_root")->GetTransform().Position(), car);
  // An outlined label is drawn five times: four outline copies and the fill on top.
  EXPECT_EQ(Labels(GUI_Pause::kTitle).size(), 5u);
  EXPECT_EQ(Labels("TIME\n").size(), 5u) << "the HUD still draws beneath";
  EXPECT_EQ(World().LastGui().DrawList().back().text, InputPrompts::PauseHint(c.from))
      << "the pause screen draws last, over everything";
  Press(c.key, c.from);  // the same key resumes
  EXPECT_FALSE(Paused());
  // The first frame after the key may still belong to the change of state, so two are run before
  // the clock and the physics must have moved on.
  Frames(2);
  EXPECT_LT(GUI_Countdown::timeLeft, timeLeft);
  EXPECT_GT(World().Time().physicsSteps, steps);
}

// The gamepad's start button arrives as Key::P with Gamepad as its device. The third case thus
// differs from the second only in the device, which decides the hint that must be drawn last.
INSTANTIATE_TEST_SUITE_P(
    Keys, PauseKeyTest,
    ::testing::Values(PauseKeyCase{"Escape", pw::Key::Escape, pw::InputDevice::Keyboard},
                      PauseKeyCase{"P", pw::Key::P, pw::InputDevice::Keyboard},
                      PauseKeyCase{"GamepadStart", pw::Key::P, pw::InputDevice::Gamepad}),
    [](const auto& info) { return std::string(info.param.name); });

// The selection has to leave RESUME first, because Space takes the chosen item and would end the
// pause there.
TEST_F(PauseScreenTest, WhilePausedTheDrivingKeysDoNothing) {
  Play();
  Press(pw::Key::Escape);
  Press(pw::Key::Down);  // MUSIC: Space takes nothing there
  const bool sideView = DriftCamera::m_ShowingSideView;
  // Drops the sounds of the start and of the menu, so that the count below covers the three
  // driving keys alone.
  Forget();
  for (pw::Key key : {pw::Key::R, pw::Key::M, pw::Key::Space}) {
    Press(key);
    Frame();
  }
  EXPECT_EQ(DriftCamera::m_ShowingSideView, sideView);
  EXPECT_EQ(Seen("sound"), 0) << "no reset meow, no music switch";
  EXPECT_TRUE(Paused());
}

TEST_F(PauseScreenTest, TheInformationOverlaysWaitWaitsForTheResume) {
  Play(true);
  Frames(60);
  Press(pw::Key::P);
  Frames(600);  // far longer than the overlay's five seconds
  EXPECT_TRUE(GUI_Info::ShowInfo);
  EXPECT_FALSE(GUI_Countdown::startedCounting);
  EXPECT_TRUE(Shows("HURRY UP!\nCATCH YELLOW BALLS!"));
  Press(pw::Key::P);
  const int frames = FramesUntil([] { return GUI_Countdown::startedCounting; });
  // The overlay lasts 5 * 60 = 300 frames. Before the pause 3 + 60 + 1 = 64 of them passed:
  // Play(), the wait and the frame of the pausing key. That leaves 236, and the tolerance takes up
  // the frames at the edges. The 600 paused frames must not count.
  EXPECT_NEAR(frames, 5 * 60 - 64, 3);
}

TEST_F(PauseScreenTest, LosingFocusOpensThePauseScreenWhichStaysUntilResumed) {
  Play();
  World().Loop().SetSuspended(true);  // the window lost focus
  Frame();
  EXPECT_TRUE(Paused());
  // Focus is back, and the 30 frames that follow would reveal a pause that ends by itself.
  World().Loop().SetSuspended(false);
  Frames(30);
  EXPECT_TRUE(Paused()) << "the player resumes, not the window";
  Press(pw::Key::Return);  // RESUME is chosen first
  EXPECT_FALSE(Paused());
}

// Goes down the menu item by item, so each block relies on the selection and the values the one
// before it left. After a change of value one more frame is run before the label is read. Moving
// the selection changes no text, so it needs none.
TEST_F(PauseScreenTest, TheMenuByKeys) {
  Play();
  Press(pw::Key::Escape);
  EXPECT_EQ(Screen().Selected, GUI_Pause::Resume);
  Press(pw::Key::Down);
  Press(pw::Key::Left);
  Frame();
  EXPECT_TRUE(Shows("MUSIC 90 %"));
  EXPECT_EQ(World().Prefs().GetInt(prefkey::kMusicVolume), 90);
  EXPECT_FLOAT_EQ(World().Volume(pw::AudioBus::Music), 0.9f);
  // 90 % plus three steps of 10 would be 120 %, so the last two presses meet the upper limit.
  for (int i = 0; i < 3; ++i) Press(pw::Key::D);
  Frame();
  EXPECT_TRUE(Shows("MUSIC 100 %")) << "100 % at most";
  // Ten presses bring 100 % down to 0 %, and two more try to go below it.
  for (int i = 0; i < 12; ++i) Press(pw::Key::A);
  Frame();
  EXPECT_TRUE(Shows("MUSIC 0 %")) << "0 % at least";
  EXPECT_EQ(World().Volume(pw::AudioBus::Music), 0.0f);

  Press(pw::Key::S);
  Press(pw::Key::Left);
  Frame();
  EXPECT_TRUE(Shows("SOUND 90 %"));
  EXPECT_EQ(World().Prefs().GetInt(prefkey::kSoundVolume), 90);

  Press(pw::Key::Down);
  EXPECT_TRUE(Shows("FULLSCREEN: OFF"));
  Press(pw::Key::Return);
  Frame();
  EXPECT_TRUE(Shows("FULLSCREEN: ON"));
  bool on = false;
  // The && guarantees that the call has written the flag before it is read.
  EXPECT_TRUE(World().TakeFullscreenRequest(&on) && on) << "asked of the window";
  EXPECT_EQ(World().Prefs().GetInt(prefkey::kFullscreen), 1);
  // Right switches just as Return does, so fullscreen is off again from here on.
  Press(pw::Key::Right);
  EXPECT_FALSE(World().Fullscreen());

  Press(pw::Key::Down);
  EXPECT_TRUE(Shows("RENDER SCALE: AUTO"));
  Press(pw::Key::Return);
  Frame();
  EXPECT_TRUE(Shows("RENDER SCALE: 100 %"));
  // The modes go round in the order AUTO, 100 %, 75 %, 50 % and AUTO again. The preference holds
  // the percentage, with 0 for AUTO.
  Press(pw::Key::D);
  Frame();
  EXPECT_TRUE(Shows("RENDER SCALE: 75 %"));
  EXPECT_EQ(World().Renderer().GetRenderScaleMode(), pw::RenderScaleMode::ThreeQuarters);
  EXPECT_EQ(World().Prefs().GetInt(pw::RendererSettings::kRenderScaleKey), 75);
  for (int i = 0; i < 3; ++i) Press(pw::Key::Left);  // 100 %, AUTO, 50 %
  Frame();
  EXPECT_TRUE(Shows("RENDER SCALE: 50 %")) << "left goes back round";
  Press(pw::Key::Right);
  Frame();
  EXPECT_TRUE(Shows("RENDER SCALE: AUTO")) << "after 50 % comes AUTO";
  EXPECT_EQ(World().Prefs().GetInt(pw::RendererSettings::kRenderScaleKey), 0);

  Press(pw::Key::Down);
  Press(pw::Key::Down);  // past the last item: back to the first
  EXPECT_EQ(Screen().Selected, GUI_Pause::Resume);
  Press(pw::Key::Up);
  EXPECT_EQ(Screen().Selected, GUI_Pause::QuitToTitle);
  EXPECT_TRUE(Paused());
  Press(pw::Key::Space);
  EXPECT_EQ(Loads(kTitle), 1);
  // The load is reported in the frame of the key, but the title scene is expected to be active
  // only after one more frame.
  Frame();
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
  EXPECT_FALSE(World().GamePaused());
  EXPECT_FALSE(GUI_Pause::ShowPauseGUI);
}

struct ItemTapCase {
  const char* name;
  GUI_Pause::Item item;
  float across;  // where on the bar, 0 … 1
  bool stillPaused;
  int music, sound;  // percent afterwards, from 50 % each
  bool fullscreen;
  pw::RenderScaleMode renderScale;
  int titleLoads;
};

constexpr pw::RenderScaleMode kAuto = pw::RenderScaleMode::Auto;
constexpr pw::RenderScaleMode kFull = pw::RenderScaleMode::Full;

class PauseTapTest : public PauseScreenTest, public ::testing::WithParamInterface<ItemTapCase> {};

TEST_P(PauseTapTest, ATapTakesTheItemUnderIt) {
  const ItemTapCase c = GetParam();
  // Half volume leaves room both ways, so a step up and a step down can each be told from a value
  // held at its limit.
  World().SetVolume(pw::AudioBus::Music, 0.5f);
  World().SetVolume(pw::AudioBus::Sound, 0.5f);
  Play();
  const pw::Rect button = GUI_Pause::PauseButtonRect(1920, 1080);
  Tap(button.x + button.width * 0.5f, button.y + button.height * 0.5f);
  ASSERT_TRUE(Paused());
  Frame();
  Forget();
  TapItem(c.item, c.across);
  EXPECT_EQ(Paused(), c.stillPaused);
  EXPECT_EQ(PlayerSettings::Volume(World(), pw::AudioBus::Music), c.music);
  EXPECT_EQ(PlayerSettings::Volume(World(), pw::AudioBus::Sound), c.sound);
  EXPECT_EQ(World().Fullscreen(), c.fullscreen);
  EXPECT_EQ(World().Renderer().GetRenderScaleMode(), c.renderScale);
  // Seen() is used because a tap runs two frames and the load may fall in either of them.
  EXPECT_EQ(Seen("load", "index", pw::Json(kTitle)), c.titleLoads);
  // After a quit the pause screen may have gone with its scene, so Screen() is called only while
  // the game is still paused.
  if (c.stillPaused) {
    EXPECT_EQ(Screen().Selected, c.item);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, PauseTapTest,
    ::testing::Values(
        ItemTapCase{"Resume", GUI_Pause::Resume, 0.5f, false, 50, 50, false, kAuto, 0},
        ItemTapCase{"MusicLeftHalf", GUI_Pause::MusicVolume, 0.2f, true, 40, 50, false, kAuto, 0},
        ItemTapCase{"MusicRightHalf", GUI_Pause::MusicVolume, 0.8f, true, 60, 50, false, kAuto, 0},
        ItemTapCase{"SoundLeftHalf", GUI_Pause::SoundVolume, 0.1f, true, 50, 40, false, kAuto, 0},
        ItemTapCase{"SoundRightHalf", GUI_Pause::SoundVolume, 0.9f, true, 50, 60, false, kAuto, 0},
        ItemTapCase{"Fullscreen", GUI_Pause::Fullscreen, 0.5f, true, 50, 50, true, kAuto, 0},
        ItemTapCase{"RenderScale", GUI_Pause::RenderScale, 0.5f, true, 50, 50, false, kFull, 0},
        ItemTapCase{"QuitToTitle", GUI_Pause::QuitToTitle, 0.5f, false, 50, 50, false, kAuto, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseScreenTest, ATapBesideTheItemsChangesNothing) {
  Play();
  Press(pw::Key::Escape);
  Tap(100, 500);
  Tap(960, 290);  // between the title and the first bar
  EXPECT_TRUE(Paused());
  EXPECT_EQ(Screen().Selected, GUI_Pause::Resume);
  EXPECT_EQ(PlayerSettings::Volume(World(), pw::AudioBus::Music), 100);
}

TEST_F(PauseScreenTest, AGameThatIsOverCannotBePaused) {
  Play();
  GUI_Countdown::timeLeft = 0;
  FramesUntil([] { return GUI_Countdown::ShowGameOverGUI; });
  Frame();
  const pw::Rect button = GUI_Pause::PauseButtonRect(1920, 1080);
  // Compares the rectangle of each draw whatever its kind, so neither a picture nor a button may
  // remain where the pause button was.
  for (const auto& c : World().LastGui().DrawList()) EXPECT_NE(c.rect, button) << c.texture;
  Press(pw::Key::P);
  EXPECT_FALSE(Paused());
  Press(pw::Key::Escape);  // the game-over screen's back key
  EXPECT_FALSE(Paused());
  EXPECT_EQ(Loads(kTitle), 1);
}

// The keys leave music at 80 % (two steps), sound at 90 % (one step), fullscreen on, and the
// render scale one step back from AUTO, at 50 %.
TEST_F(PauseScreenTest, TheSettingsAreThereAtTheNextLaunch) {
  Play();
  Press(pw::Key::Escape);
  Press(pw::Key::Down);
  Press(pw::Key::Left);
  Press(pw::Key::Left);
  Press(pw::Key::Down);
  Press(pw::Key::Left);
  Press(pw::Key::Down);
  Press(pw::Key::Return);
  Press(pw::Key::Down);
  Press(pw::Key::Left);  // 50 %

  // A second world on the same database: only what was stored there can reach it.
  pw::World relaunched(pw::World::Config{}, db_, log_);
  pw::testing::FailOnUnhandledMessages(relaunched);
  RegisterGame(relaunched);
  // Still the default here, which shows that loading the bootstrap scene applies the stored
  // settings and building the world does not.
  EXPECT_EQ(relaunched.Volume(pw::AudioBus::Music), 1.0f);
  relaunched.LoadSceneNow(kBootstrap);
  relaunched.Frame(kDt);
  EXPECT_FLOAT_EQ(relaunched.Volume(pw::AudioBus::Music), 0.8f);
  EXPECT_FLOAT_EQ(relaunched.Volume(pw::AudioBus::Sound), 0.9f);
  EXPECT_TRUE(relaunched.Fullscreen());
  bool on = false;
  EXPECT_TRUE(relaunched.TakeFullscreenRequest(&on) && on);
  EXPECT_EQ(relaunched.Renderer().GetRenderScaleMode(), pw::RenderScaleMode::Half);
}

TEST_F(PauseScreenTest, AFirstLaunchPlaysAtFullVolumeInAWindow) {
  Load(kBootstrap);
  Frame();
  EXPECT_EQ(World().Volume(pw::AudioBus::Music), 1.0f);
  EXPECT_EQ(World().Volume(pw::AudioBus::Sound), 1.0f);
  bool on = false;
  // A window is the default, so nothing may be asked of it at launch.
  EXPECT_FALSE(World().TakeFullscreenRequest(&on));
  EXPECT_EQ(World().Renderer().GetRenderScaleMode(), pw::RenderScaleMode::Auto);
}

// Touch mode: the on-screen driving buttons are up.
class TouchPauseTest : public testing::GameFixture {
 protected:
  // Static because the constructor calls it to build the base class's argument, before there is an
  // object to call it on.
  static pw::World::Config TouchMode() {
    pw::World::Config c;
    c.touchMode = true;
    return c;
  }
  TouchPauseTest() : GameFixture(TouchMode()) {}
  // The id tells the fingers apart, so one can hold the throttle while another taps. Each change
  // gets its own frame.
  void Finger(bool down, int id, pw::Vec2 at) {
    if (down)
      World().Input().TouchDown(id, at.x, at.y);
    else
      World().Input().TouchUp(id, at.x, at.y);
    Frame();
  }
  static pw::Vec2 Centre(pw::Rect r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
  static constexpr pw::Vec2 kForward{1770, 650};  // the throttle of the left-handed layout
};

TEST_F(TouchPauseTest, ADrivingButtonLetGoDuringThePauseIsReleasedAndNoneIsPressedThroughIt) {
  GUI_Info::ShowInfo = false;
  Load(kPlay);
  Frames(3);
  Finger(true, 1, kForward);
  // The zeros expected later mean something only if the throttle really was held before the pause.
  ASSERT_EQ(TouchControls::TouchInputVertical, 1);
  const pw::Vec2 pause = Centre(GUI_Pause::PauseButtonRect(1920, 1080));
  Finger(true, 0, pause);  // the other thumb taps the pause button
  Finger(false, 0, pause);
  ASSERT_TRUE(GUI_Pause::ShowPauseGUI);
  Finger(false, 1, kForward);
  EXPECT_EQ(TouchControls::TouchInputVertical, 0) << "let go during the pause";
  Finger(true, 1, kForward);
  EXPECT_EQ(TouchControls::TouchInputVertical, 0) << "pressed through the pause screen";
  // Lifted before the resume, so that the last check cannot meet a finger that is truly on the
  // throttle.
  Finger(false, 1, kForward);
  const pw::Vec2 resume = Centre(GUI_Pause::ItemRect(1920, 1080, GUI_Pause::Resume));
  Finger(true, 0, resume);
  Finger(false, 0, resume);
  EXPECT_FALSE(World().GamePaused());
  // One frame of the resumed game, in which a press kept from the pause would come through.
  Frame();
  EXPECT_EQ(TouchControls::TouchInputVertical, 0);
}

}  // namespace
}  // namespace purrwagon
