// The fur selection: the table, browsing with wrap-around, the unlock flag, odd stored values,
// and which scene loads put the fur on the car.
#include <string>
#include <vector>

#include "GameFixture.hpp"
#include "cosmetics/FurSelectorScript.hpp"
#include "cosmetics/FurTable.hpp"
#include "game/PrefKeys.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "scenes/CarModel.hpp"
#include "scenes/Scenes.hpp"

namespace purrwagon {
namespace {

// Each test has its own world and in-memory database, so whatever it writes to the preferences
// before Title() is the saved state that the title scene starts from.
class FurSelectorTest : public testing::GameFixture {
 protected:
  // The label is static and outlives each test's world. Resetting it to a text that is no fur's
  // name lets a test tell whether a load has written it.
  void SetUp() override { FurSelectorScript::FurSelectorBtnString = "(none)"; }
  // A scene that holds the selector must be loaded first, since the result of Find is
  // dereferenced.
  FurSelectorScript& Selector() { return *World().Find("FurSelector")->Get<FurSelectorScript>(); }
  // Loading already applies the fur, so preferences meant to count for the load must be set before
  // this call.
  FurSelectorScript& Title() {
    Load(kTitle);
    return Selector();
  }
  // The texture each furred part of the car wears.
  std::vector<std::string> Worn() {
    std::vector<std::string> out;
    for (const char* part : {"body", "Symmetry", "Joint"})
      out.push_back(World().Find(part)->Get<pw::MeshRenderer>()->material->texture);
    return out;
  }
  // One copy for each part that Worn() lists, so a comparison fails if even a single part keeps
  // another texture.
  static std::vector<std::string> All(const std::string& texture) {
    return {texture, texture, texture};
  }
  pw::Prefs& Prefs() { return World().Prefs(); }
};

TEST(FurTableTest, ElevenFursByNameEachWithItsUnlockKey) {
  ASSERT_EQ(FurTable::kCount, 11);
  EXPECT_STREQ(FurTable::Name(0), "BROWNY");
  EXPECT_STREQ(FurTable::Name(10), "LEOPARD");
  // Index 11 is one past the last fur; its name is an empty string, not a null pointer.
  EXPECT_STREQ(FurTable::Name(11), "");
  EXPECT_FALSE(FurTable::IsIndex(-1));
  // The index goes into the key without padding. Other tests here write such keys as literals, so
  // a changed format would break them too.
  EXPECT_EQ(prefkey::FurUnlocked(3), "Fur3Unlocked");
  EXPECT_EQ(prefkey::FurUnlocked(10), "Fur10Unlocked");
}

// With an empty database the selection reads as 0, and fur 0 counts as unlocked although no key
// was stored for it.
TEST_F(FurSelectorTest, AFirstRunWearsBrownyAndMayPlay) {
  FurSelectorScript& s = Title();
  EXPECT_EQ(s.SelectedFur, 0);
  EXPECT_TRUE(s.SelectedFurUnlocked);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "BROWNY");
  EXPECT_EQ(Worn(), All("BROWNY"));
  // Compares pointers: the body must wear the selector's own material object, not merely one with
  // the same texture.
  EXPECT_EQ(World().Find("body")->Get<pw::MeshRenderer>()->material, s.FurMaterial0);
}

TEST_F(FurSelectorTest, ALockedFurIsWornOnTheTitleButMayNotBeUsed) {
  Prefs().SetInt("SelectedFur", 3);
  FurSelectorScript& s = Title();
  EXPECT_FALSE(s.SelectedFurUnlocked);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "CHESTNUT");
  EXPECT_EQ(Worn(), All("CHESTNUT"));
  Prefs().SetInt("Fur3Unlocked", 1);
  // SetFurMaterial reads the preferences again, so an unlock stored after the load takes effect
  // without reloading the scene.
  s.SetFurMaterial();
  EXPECT_TRUE(s.SelectedFurUnlocked);
}

struct BrowseCase {
  int stored;
  int direction;
  int expected;  // "SelectedFur" afterwards
  // Whether the browse stores the selection; false means no write event at all, not even one with
  // the unchanged value.
  bool written;
};

class FurBrowseTest : public FurSelectorTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(FurBrowseTest, StoresTheNewSelectionAtOnceAndReadsItBack) {
  const BrowseCase c = GetParam();
  Prefs().SetInt("SelectedFur", c.stored);
  FurSelectorScript& s = Title();
  // Drops the events left by the setup and the load, so that the count below covers
  // ChangeFurMaterial alone.
  World().Events().Clear();
  s.ChangeFurMaterial(c.direction);
  // Counting the events also catches a key written twice, which the value check below would miss.
  EXPECT_EQ(World().Events().Count("prefs", "key", pw::Json("SelectedFur")), c.written ? 1 : 0);
  EXPECT_EQ(Prefs().GetInt("SelectedFur"), c.expected);
  EXPECT_EQ(s.SelectedFur, c.expected);
  if (FurTable::IsIndex(c.expected)) {
    EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, FurTable::Name(c.expected));
    EXPECT_EQ(Worn(), All(FurTable::Name(c.expected)));
  }
}

// A stored 99 is first taken as 0, so next gives 1 and previous wraps to 10. Directions 2 and -1
// are neither of the two steps, so 4 stays 4 and nothing is written.
INSTANTIATE_TEST_SUITE_P(Directions, FurBrowseTest,
                         ::testing::Values(BrowseCase{10, FurSelectorScript::kNext, 0, true},
                                           BrowseCase{0, FurSelectorScript::kPrevious, 10, true},
                                           BrowseCase{3, FurSelectorScript::kNext, 4, true},
                                           BrowseCase{3, FurSelectorScript::kPrevious, 2, true},
                                           // an index outside the table reads as fur 0
                                           BrowseCase{99, FurSelectorScript::kNext, 1, true},
                                           BrowseCase{99, FurSelectorScript::kPrevious, 10, true},
                                           BrowseCase{-3, FurSelectorScript::kNext, 1, true},
                                           BrowseCase{4, 2, 4, false}, BrowseCase{4, -1, 4, false}),
                         [](const auto& info) {
                           const BrowseCase& c = info.param;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name, so the sign is spelt out: -3 becomes Minus3.
                           auto number = [](int n) {
                             return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n);
                           };
                           // Names must also be unique within the suite: the two ignored
                           // directions from fur 4 become From4Way2 and From4WayMinus1.
                           const std::string way = c.direction == FurSelectorScript::kNext ? "Next"
                                                   : c.direction == FurSelectorScript::kPrevious
                                                       ? "Previous"
                                                       : "Way" + number(c.direction);
                           return "From" + number(c.stored) + way;
                         });

// A key of 2 neither sets nor clears the flag, so fur 5 inherits it from the fur shown before:
// true when reached from 4, false when reached from 6.
TEST_F(FurSelectorTest, AnUnlockKeyHoldingTwoKeepsTheFlagItFound) {
  Prefs().SetInt("Fur5Unlocked", 2);
  Prefs().SetInt("Fur4Unlocked", 1);
  Prefs().SetInt("SelectedFur", 4);
  FurSelectorScript& s = Title();
  ASSERT_TRUE(s.SelectedFurUnlocked);
  s.ChangeFurMaterial(FurSelectorScript::kNext);  // 4 (unlocked) → 5
  EXPECT_EQ(s.SelectedFur, 5);
  EXPECT_TRUE(s.SelectedFurUnlocked);
  s.ChangeFurMaterial(FurSelectorScript::kNext);  // 6 has no key: locked
  ASSERT_FALSE(s.SelectedFurUnlocked);
  s.ChangeFurMaterial(FurSelectorScript::kPrevious);  // back to 5 from a locked fur
  EXPECT_FALSE(s.SelectedFurUnlocked);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "GREEN TROLL");
}

// A file edited or damaged outside the game may hold any number: it must not blank the name,
// block the arrows or name a key outside the table.
class FurOutsideTheTableTest : public FurSelectorTest, public ::testing::WithParamInterface<int> {};

TEST_P(FurOutsideTheTableTest, ReadsAsTheFirstFurWithOneLogLine) {
  // Starts from a valid fur other than 0, so that the later checks for BROWNY prove a real change
  // of label and car.
  Prefs().SetInt("SelectedFur", 2);
  FurSelectorScript& s = Title();
  ASSERT_EQ(Worn(), All("SNOWY"));
  const size_t linesBefore = log_.Lines().size();
  Prefs().SetInt("SelectedFur", GetParam());
  s.SetFurMaterial();
  // The second call meets the same bad number and must stay silent; the line count below allows
  // one warning for both calls.
  s.SetFurMaterial();
  EXPECT_EQ(s.SelectedFur, 0);
  EXPECT_TRUE(s.SelectedFurUnlocked);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "BROWNY");
  EXPECT_EQ(Worn(), All("BROWNY"));
  EXPECT_EQ(Prefs().GetInt("SelectedFur"), GetParam()) << "nothing is written until a browse";
  ASSERT_EQ(log_.Lines().size(), linesBefore + 1);
  EXPECT_EQ(log_.Lines().back().level, pw::LogLevel::Warning);
  EXPECT_NE(log_.Lines().back().text.find(std::to_string(GetParam())), std::string::npos);
}

// 11 is the first index past the table, the boundary that an off-by-one range check would let
// through.
INSTANTIATE_TEST_SUITE_P(Stored, FurOutsideTheTableTest, ::testing::Values(99, -3, 11),
                         [](const auto& info) {
                           return (info.param < 0 ? "Minus" : "") +
                                  std::to_string(info.param < 0 ? -info.param : info.param);
                         });

TEST_F(FurSelectorTest, OnlyTheTitleAndPlaySceneLoadsApplyTheFurAndOneSelectorServesThemAll) {
  Prefs().SetInt("SelectedFur", 4);
  Load(kBootstrap);
  FurSelectorScript& s = Selector();
  // The preferences hold 4, so the 0 here and the untouched label below are starting values, not
  // something read from storage.
  EXPECT_EQ(s.SelectedFur, 0);  // the bootstrap load is not handled
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "(none)");
  Frame();  // hands over to the title scene
  ASSERT_EQ(World().ActiveSceneName(), "Start");
  // Compares addresses: the selector made in the bootstrap scene must survive the change of scene,
  // and the test goes on using this reference in the play scene.
  EXPECT_EQ(&Selector(), &s);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "ORANGE");
  EXPECT_EQ(Worn(), All("ORANGE"));

  Prefs().SetInt("SelectedFur", 7);
  // Unlike the fixture's Load, which switches through LoadSceneNow, this request is followed by a
  // frame before the result is checked.
  World().LoadScene(kPlay);
  Frame();
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, "ORIGINAL");
  // The play scene's car wears it too (the selector looks its parts up by name).
  BuildCarModel(World(), nullptr);
  // The car parts were built after the scene load, so the hook is called by hand to dress them.
  s.OnSceneLoaded("Level1");
  EXPECT_EQ(Worn(), All("ORIGINAL"));

  World().LoadScene(kTitle);
  Frame();
  int selectors = 0;
  // Find hands back a single object, so a duplicate selector shows up only by walking all objects;
  // each match adds 1.
  for (const auto& o : World().Objects()) selectors += o->Name() == "FurSelector";
  EXPECT_EQ(selectors, 1);
  EXPECT_EQ(Worn(), All("ORIGINAL"));
}

// The way out of a locked fur: the nearest unlocked fur before it, wrapping; fur 0 is free.
struct FallbackCase {
  const char* name;
  int selected;
  // Furs whose key is set to 1 before the load; fur 0 needs no entry.
  std::vector<int> unlocked;
  int expected;
};

class FurFallbackTest : public FurSelectorTest,
                        public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FurFallbackTest, ALockedSelectionFallsBackToTheLastUnlockedFur) {
  const FallbackCase c = GetParam();
  for (int fur : c.unlocked) Prefs().SetInt(prefkey::FurUnlocked(fur), 1);
  Prefs().SetInt("SelectedFur", c.selected);
  FurSelectorScript& s = Title();
  // In the locked cases the title load has already shown the locked fur, so the label and the car
  // match only if this call applies its choice as well as storing it.
  s.SelectLastUnlockedFur();
  EXPECT_EQ(Prefs().GetInt("SelectedFur"), c.expected);
  EXPECT_EQ(s.SelectedFur, c.expected);
  EXPECT_TRUE(s.SelectedFurUnlocked);
  EXPECT_EQ(FurSelectorScript::FurSelectorBtnString, FurTable::Name(c.expected));
  EXPECT_EQ(Worn(), All(FurTable::Name(c.expected)));
}

// With 6 selected and 2, 4 and 8 unlocked, the search passes 5 and stops at 4. With 3 selected and
// only 9 unlocked, 2 and 1 are locked and the free fur 0 ends the search before it wraps round to
// 9.
INSTANTIATE_TEST_SUITE_P(Cases, FurFallbackTest,
                         ::testing::Values(FallbackCase{"NothingUnlocked", 5, {}, 0},
                                           FallbackCase{"TheNearestBefore", 6, {2, 4, 8}, 4},
                                           FallbackCase{"NothingBeforeButFurZero", 3, {9}, 0},
                                           FallbackCase{"AUsableSelectionStays", 4, {4}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace purrwagon
