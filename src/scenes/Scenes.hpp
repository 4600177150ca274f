// The scene table and what each scene is built from. Every tuning value of a scene lives in the
// file that builds it.
#pragma once

namespace pw {
class World;
}

namespace purrwagon {

enum SceneIndex { kBootstrap = 0, kTitle = 1, kPlay = 2 };

void BuildBootstrapScene(pw::World& world);
void BuildTitleScene(pw::World& world);
void BuildPlayScene(pw::World& world);
void RegisterTemplates(pw::World& world);
// The style set every screen uses ("HUD").
void SetUpStyleSets(pw::World& world);
void RegisterGameState(pw::World& world);

}  // namespace purrwagon
