// The scene table and what each scene is built from. Every tuning value of a scene lives in the
// file that builds it.
#pragma once

namespace pw {
class World;
}

namespace purrwagon {

enum SceneIndex { kBootstrap = 0, kTitle = 1, kPlay = 2 };

// Object layers of the balls: bad balls fly through good balls and each other, so the physics
// never pairs those layers (a bad ball sitting on its good target would cost a contact test
// in every step).
constexpr int kGoodballLayer = 8;
constexpr int kBadballLayer = 9;

void BuildBootstrapScene(pw::World& world);
void BuildTitleScene(pw::World& world);
void BuildPlayScene(pw::World& world);
void RegisterTemplates(pw::World& world);
// The style set every screen uses ("HUD").
void SetUpStyleSets(pw::World& world);
void RegisterGameState(pw::World& world);

}  // namespace purrwagon
