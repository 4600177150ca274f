// The scene table, the hand-over from the bootstrap scene and objects kept across loads.
#include "GameFixture.hpp"
#include "scenes/DontDestroy.hpp"
#include "scenes/LoadStartScene.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

class SceneFlowTest : public testing::GameFixture {};

TEST_F(SceneFlowTest, TheSceneTableHasItsThreeScenesInBuildOrder) {
  ASSERT_EQ(World().SceneCount(), 3);
  Load(kTitle);
  EXPECT_EQ(World().ActiveSceneName(), "Start");
  Load(kPlay);
  EXPECT_EQ(World().ActiveSceneName(), "Level1");
}

TEST_F(SceneFlowTest, LaunchingShowsTheTitleWithoutAnyInput) {
  Load(kBootstrap);
  Frame();
  // The one bootstrap frame already shows the name, in the title's place and look.
  const auto splash = Labels("PURRWAGON");
  ASSERT_EQ(splash.size(), 5u);  // four outline copies and the fill
  EXPECT_EQ(splash.back().color, pw::Color::Yellow());
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
  EXPECT_EQ(World().Events().Count("load", "index", pw::Json(1)), 1);
  Frames(3);
  EXPECT_EQ(World().ActiveSceneIndex(), kTitle);
}

TEST_F(SceneFlowTest, LoadStartSceneIsInertOutsideTheBootstrapScene) {
  for (int scene : {kTitle, kPlay}) {
    Load(scene);
    World().CreateObject("loader").Add<LoadStartScene>();
    Frames(2);
    EXPECT_EQ(World().ActiveSceneIndex(), scene);
  }
}

TEST_F(SceneFlowTest, AKeptObjectSurvivesEveryLoadAndCopiesPileUpWhenItsSceneReloads) {
  Load(kPlay);
  World().CreateObject("Keeper").Add<DontDestroy>();
  World().LoadScene(kPlay);
  Frame();
  World().CreateObject("Keeper").Add<DontDestroy>();
  World().LoadScene(kTitle);
  Frame();
  int keepers = 0;
  for (const auto& o : World().Objects()) keepers += o->Name() == "Keeper";
  EXPECT_EQ(keepers, 2);
  EXPECT_EQ(World().ActiveSceneName(), "Start");
}

}  // namespace
}  // namespace purrwagon
