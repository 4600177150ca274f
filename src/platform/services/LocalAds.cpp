#include "platform/services/LocalAds.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/gui/BuiltInTextureNames.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/OverlayLook.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

constexpr float kEpsilon = 1e-4f;  // frame times summed in float fall a hair short of 1.0

constexpr std::array<const char*, 8> kPlacements = {
    "GameOverAndroid",   "GameOver3Android",  "GameOver5Android",     "GameOver6Android",
    "GameOver10Android", "GameOver12Android", "rewardedVideoAndroid", "UnlockFurAndroid",
};

// The advert on screen: corners in fractions of the screen height, the rest of its panel.
constexpr float kCornerSide = 0.1f, kCornerMargin = 0.03f;
constexpr float kPanelHeight = 0.56f;
constexpr float kTitleY = 0.14f, kTitleH = 0.3f, kTitleSize = 0.17f;
constexpr float kBarX = 0.12f, kBarY = 0.56f, kBarW = 0.76f, kBarH = 0.045f;
constexpr float kNoteY = 0.66f, kNoteH = 0.14f, kNoteSize = 0.065f;
constexpr float kCountSize = 0.055f;
constexpr Color kBarTrack{0, 0, 0, 0.45f};

}  // namespace

bool LocalAds::ParseOutcome(const std::string& name, Outcome* outcome) {
  static const std::pair<const char*, Outcome> kNames[] = {
      {"interactive", Outcome::Interactive},
      {"finish", Outcome::Finish},
      {"skip", Outcome::Skip},
      {"fail", Outcome::Fail},
      {"unready", Outcome::Unready},
  };
  for (auto& [text, value] : kNames)
    if (name == text) {
      *outcome = value;
      return true;
    }
  return false;
}

bool LocalAds::IsPlacement(const std::string& placement) {
  return std::find(kPlacements.begin(), kPlacements.end(), placement) != kPlacements.end();
}

LocalAds::LocalAds(World& world, Outcome outcome) : world_(world), outcome_(outcome) {
  world_.AddOverlay(this);
}

// [SECTION] initialisation and readiness
void LocalAds::Initialize(const std::string& gameId, bool testMode) {
  world_.Events().Emit("ad", {{"action", "init"}, {"gameId", gameId}, {"testMode", testMode}});
  testMode_ = testMode;
  if (initialized_) return;  // the title scene initialises again on every visit
  initialized_ = true;
  StartLoading();
}

bool LocalAds::IsReady() const {
  return initialized_ && ready_ && !showing_;
}

bool LocalAds::IsReady(const std::string& placement) const {
  return IsPlacement(placement) && IsReady();
}

void LocalAds::StartLoading() {
  ready_ = false;
  if (outcome_ == Outcome::Unready) return;
  loadLeft_ = kLoadSeconds;
  int generation = ++loadGeneration_;
  world_.Post([alive = std::weak_ptr<char>(alive_), this, generation] {
    if (!alive.expired()) Tick(generation);
  });
}

// Runs once per frame while an advert loads; game time paused by an overlay does not count.
void LocalAds::Tick(int generation) {
  if (generation != loadGeneration_) return;
  loadLeft_ -= world_.DeltaTime();
  if (loadLeft_ > kEpsilon) {
    world_.Post([alive = std::weak_ptr<char>(alive_), this, generation] {
      if (!alive.expired()) Tick(generation);
    });
    return;
  }
  ready_ = true;
  world_.Events().Emit("ad", {{"action", "ready"}});
}

// [SECTION] showing
void LocalAds::Show(const std::string& placement, std::function<void(AdResult)> done) {
  world_.Events().Emit("ad", {{"action", "show"}, {"placement", placement}});
  if (!IsReady(placement) || outcome_ == Outcome::Fail)
    return Deliver(placement, std::move(done), AdResult::Failed);
  if (outcome_ == Outcome::Finish || outcome_ == Outcome::Skip) {
    Deliver(placement, std::move(done),
            outcome_ == Outcome::Finish ? AdResult::Finished : AdResult::Skipped);
    StartLoading();  // shown and closed at once
    return;
  }
  ready_ = false;  // this advert is used up
  showing_ = true;
  placement_ = placement;
  done_ = std::move(done);
  timeLeft_ = kAdvertSeconds;
  pressed_ = false;
}

void LocalAds::Close(AdResult result) {
  showing_ = false;
  Deliver(placement_, std::exchange(done_, nullptr), result);
  StartLoading();
}

void LocalAds::Deliver(const std::string& placement, std::function<void(AdResult)> done,
                       AdResult result) {
  world_.Post([alive = std::weak_ptr<char>(alive_), world = &world_, placement,
               done = std::move(done), result] {
    if (alive.expired()) return;
    world->Events().Emit(
        "ad", {{"action", "result"}, {"placement", placement}, {"result", AdResultName(result)}});
    if (done) done(result);
  });
}

// [SECTION] the advert on screen
Rect LocalAds::CloseButton(float width, float height) {
  const float side = kCornerSide * height, margin = kCornerMargin * height;
  return {width - side - margin, margin, side, side};
}

void LocalAds::Update(World& world, float realDt) {
  timeLeft_ -= realDt;
  if (timeLeft_ <= kEpsilon) {
    timeLeft_ = 0;
    return Close(AdResult::Finished);  // watched to the end: it closes by itself
  }
  Input& in = world.Input();
  if (in.GetKeyDown(Key::Escape)) return Close(AdResult::Skipped);
  Rect button = CloseButton(static_cast<float>(world.ScreenWidth()),
                            static_cast<float>(world.ScreenHeight()));
  if (in.PointerDown())
    pressed_ = button.Contains(in.PointerDownPosition().x, in.PointerDownPosition().y);
  if (in.PointerUp()) {
    bool hit = pressed_ && button.Contains(in.PointerPosition().x, in.PointerPosition().y);
    pressed_ = false;
    if (hit) {
      Close(AdResult::Skipped);
      in.ConsumePointer();  // the closing tap must not also press a button of the game beneath
    }
  }
}

// Opaque over the whole game; the placement's name goes to the trace only, never on screen.
void LocalAds::Draw(Gui& gui) {
  const float w = static_cast<float>(gui.ScreenWidth());
  const float h = static_cast<float>(gui.ScreenHeight());
  const Color saved = std::exchange(gui.color, Color::White());
  overlay::Backdrop(gui, /*opaque=*/true);
  const Rect panel = overlay::PanelRect(gui, kPanelHeight);
  overlay::Panel(gui, panel);
  gui.Label(overlay::Within(panel, 0, kTitleY, 1, kTitleH), testMode_ ? "TEST ADVERT" : "ADVERT",
            overlay::Text(kTitleSize * panel.height, TextAlign::Center, overlay::kTitleColor));
  DrawProgress(gui, overlay::Within(panel, kBarX, kBarY, kBarW, kBarH));
  // Whoever waits for the result waits for a reward (the rewarded videos); the others are breaks.
  gui.Label(overlay::Within(panel, 0, kNoteY, 1, kNoteH),
            done_ ? "WATCH TO THE END FOR YOUR REWARD" : "THE GAME GOES ON IN A MOMENT",
            overlay::Text(kNoteSize * panel.height, TextAlign::Center, overlay::kHintColor));

  const Rect badge{kCornerMargin * h, kCornerMargin * h, kCornerSide * h, kCornerSide * h};
  gui.DrawTexture(badge, textures::kDisc);
  int seconds = std::max(1, static_cast<int>(std::ceil(timeLeft_ - kEpsilon)));
  gui.Label(badge, std::to_string(seconds), overlay::Text(kCountSize * h));
  gui.Button(CloseButton(w, h), textures::kClose);  // its tap is read in Update
  gui.color = saved;
}

// How much of the advert has been watched, as a bar that fills up.
void LocalAds::DrawProgress(Gui& gui, Rect bar) const {
  const float watched = std::clamp(1 - timeLeft_ / kAdvertSeconds, 0.0f, 1.0f);
  gui.color = kBarTrack;
  gui.DrawTexture(bar, textures::kWhite);
  gui.color = overlay::kTitleColor;
  gui.DrawTexture({bar.x, bar.y, bar.width * watched, bar.height}, textures::kWhite);
  gui.color = Color::White();
}

}  // namespace pw
