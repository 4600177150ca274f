// Which objects cast blob shadows: in the play scene the car and every good and bad ball, the
// car's shadow darker and squarer than a ball's; on the title screen nothing.
#include <set>
#include <string>

#include "GameFixture.hpp"
#include "platform/render/BlobShadow.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

class ShadowCastersTest : public testing::GameFixture {
 protected:
  // The tags of the objects that cast a shadow, one entry each.
  std::multiset<std::string> Casters() {
    std::multiset<std::string> out;
    for (const auto& o : World().Objects())
      if (!o->Destroyed() && o->Get<pw::BlobShadow>()) out.insert(o->Tag());
    return out;
  }
};

TEST_F(ShadowCastersTest, TheCarAndTheBallsCastShadowsAndNothingElse) {
  Load(kPlay);
  FramesUntil(
      [&] { return World().CountWithTag("Goodball") > 0 && World().CountWithTag("Badball") > 0; });
  const auto casters = Casters();
  EXPECT_EQ(casters.count("Player"), 1u);
  EXPECT_EQ(casters.count("Goodball"), static_cast<size_t>(World().CountWithTag("Goodball")));
  EXPECT_EQ(casters.count("Badball"), static_cast<size_t>(World().CountWithTag("Badball")));
  EXPECT_EQ(casters.size(),
            casters.count("Player") + casters.count("Goodball") + casters.count("Badball"));
  const pw::BlobShadow* car = World().FindWithTag("Player")->Get<pw::BlobShadow>();
  ASSERT_NE(car, nullptr);
  for (const char* kind : {"Goodball", "Badball"}) {
    const pw::BlobShadow* ball = World().FindWithTag(kind)->Get<pw::BlobShadow>();
    ASSERT_NE(ball, nullptr) << kind;
    EXPECT_GT(car->Look().strength, ball->Look().strength) << kind;
    EXPECT_GT(car->Look().roundness, ball->Look().roundness) << kind;
  }
}

TEST_F(ShadowCastersTest, TheTitleCarCastsNone) {
  Load(kTitle);
  Frames(2);
  EXPECT_TRUE(Casters().empty());
}

}  // namespace
}  // namespace purrwagon
