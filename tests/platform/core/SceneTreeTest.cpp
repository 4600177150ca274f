// The scene tree's lookups by component kind and by tag: kept lists that must answer exactly
// what a walk over every object answers, in the same (creation) order, as objects come, change
// tag, switch off and on, and go.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StrictMessages.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

struct Shape : Component {};
struct Ball final : Shape {};
struct Box final : Shape {};
struct Label final : Component {};

// What the lookups answered before they had lists: a walk over every object.
template <class T>
std::vector<T*> ScanAll(const SceneTree& tree) {
  std::vector<T*> out;
  for (auto& o : tree.Objects())
    if (o->Live())
      for (auto& c : o->Components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

std::vector<SceneObject*> ScanTag(const SceneTree& tree, const std::string& tag) {
  std::vector<SceneObject*> out;
  for (auto& o : tree.Objects())
    if (o->Tag() == tag && o->Live()) out.push_back(o.get());
  return out;
}

struct SceneTreeTest : ::testing::Test {
  SceneTreeTest() : db(MakeDb(log)), world(World::Config{}, db, log) {
    testing::FailOnUnhandledMessages(world);
  }
  static Database MakeDb(Log& log) {
    log.SetEcho(false);
    return Database::InMemory(log);
  }
  SceneTree& Tree() { return world.Tree(); }
  Log log;
  Database db;
  World world;
};

TEST_F(SceneTreeTest, KindListsKeepCreationOrderAndFollowLiveness) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  Ball& b1 = b.Add<Ball>();
  EXPECT_EQ(Tree().FindAll<Shape>(), (std::vector<Shape*>{&b1})) << "the list is made here";
  Box& a1 = a.Add<Box>();  // added later to the older object: it comes first
  auto& child = world.CreateObject("child", &b);
  Ball& c1 = child.Add<Ball>();
  EXPECT_EQ(Tree().FindAll<Shape>(), (std::vector<Shape*>{&a1, &b1, &c1}));
  EXPECT_EQ(Tree().FindAll<Ball>(), (std::vector<Ball*>{&b1, &c1}));
  EXPECT_TRUE(Tree().FindAll<Label>().empty());

  b.SetActive(false);  // takes its child along
  EXPECT_EQ(Tree().FindAll<Shape>(), (std::vector<Shape*>{&a1}));
  b.SetActive(true);
  world.Destroy(a);  // gone from lookups at once, freed at the end of the frame
  EXPECT_EQ(Tree().FindAll<Shape>(), (std::vector<Shape*>{&b1, &c1}));
  world.Frame(0.02f);
  EXPECT_EQ(Tree().FindAll<Shape>(), (std::vector<Shape*>{&b1, &c1}));
  EXPECT_EQ(world.Objects().size(), 2u);
}

TEST_F(SceneTreeTest, TagListsFollowRetagging) {
  auto& first = world.CreateObject("first");
  auto& second = world.CreateObject("second");
  second.SetTag("Goodball");
  EXPECT_EQ(Tree().FindWithTag("Goodball"), &second);
  first.SetTag("Goodball");  // retagged later, found first: creation order, not tagging order
  EXPECT_EQ(Tree().FindAllWithTag("Goodball"), (std::vector<SceneObject*>{&first, &second}));
  second.SetTag("Badball");
  EXPECT_EQ(Tree().FindAllWithTag("Goodball"), (std::vector<SceneObject*>{&first}));
  EXPECT_EQ(Tree().CountWithTag("Badball"), 1);
  EXPECT_EQ(Tree().CountWithTag("Untagged"), 0);
  EXPECT_EQ(Tree().FindWithTag("Nothing"), nullptr);
}

// Seeded random edits, each followed by every lookup against the walk it replaced.
TEST_F(SceneTreeTest, ListsAnswerWhatAWalkOverEveryObjectAnswers) {
  const char* tags[] = {"Untagged", "Goodball", "Badball", "Loop"};
  std::mt19937 rng(12345);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto check = [&](int step) {
    ASSERT_EQ(Tree().FindAll<Shape>(), ScanAll<Shape>(Tree())) << "after step " << step;
    ASSERT_EQ(Tree().FindAll<Ball>(), ScanAll<Ball>(Tree())) << "after step " << step;
    ASSERT_EQ(Tree().FindAll<Label>(), ScanAll<Label>(Tree())) << "after step " << step;
    for (const char* tag : tags) {
      auto scan = ScanTag(Tree(), tag);
      ASSERT_EQ(Tree().FindAllWithTag(tag), scan) << tag << " after step " << step;
      ASSERT_EQ(Tree().CountWithTag(tag), static_cast<int>(scan.size()));
      ASSERT_EQ(Tree().FindWithTag(tag), scan.empty() ? nullptr : scan.front());
    }
  };
  for (int step = 0; step < 1500; ++step) {
    const auto& objects = Tree().Objects();
    SceneObject* some = objects.empty() ? nullptr : objects[pick(objects.size())].get();
    switch (pick(8)) {
      case 0:
      case 1: {
        SceneObject* parent = some && !some->Destroyed() && pick(2) ? some : nullptr;
        world.CreateObject("o", parent).SetTag(tags[pick(4)]);
        break;
      }
      case 2:
        if (some && !some->Destroyed()) {
          if (pick(3) == 0)
            some->Add<Label>();
          else if (pick(2))
            some->Add<Ball>();
          else
            some->Add<Box>();
        }
        break;
      case 3:
        if (some) some->SetTag(tags[pick(4)]);
        break;
      case 4:
        if (some) some->SetActive(!some->ActiveSelf());
        break;
      case 5:
        if (some && pick(3) == 0) world.Destroy(*some);
        break;
      default:
        world.Frame(0.02f);
        break;
    }
    check(step);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace pw
