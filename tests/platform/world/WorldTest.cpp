// The frame loop, object lifetimes, sequences, repeating calls, messages and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StrictMessages.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A world on an in-memory database, quiet, with scenes that tests fill in.
struct WorldFixture : ::testing::Test {
  // The database is made by a helper so that the log is silenced before anything can write to it.
  // This relies on the log being declared before the database, and the database before the world.
  WorldFixture() : db(MakeDb(log)), world(World::Config{}, db, log) {
    // Makes a message without a receiver fail the test, so a misspelt name cannot pass unnoticed.
    testing::FailOnUnhandledMessages(world);
  }
  // Static because it runs while the fixture is still being built, when the other members do not
  // exist yet.
  static Database MakeDb(Log& log) {
    log.SetEcho(false);
    return Database::InMemory(log);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  std::vector<std::string> journal;  // outlives the world: destruction hooks write to it
  Log log;
  Database db;
  World world;
};

// Records every hook into a shared journal as "name:hook".
struct Recorder final : Component {
  // Holds the journal by reference, so the journal must outlive every recorder, including those
  // destroyed along with the world.
  Recorder(std::vector<std::string>& j, std::string n) : journal(j), name(std::move(n)) {}
  void Note(const char* hook) { journal.push_back(name + ":" + hook); }
  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnGui(Gui&) override { Note("gui"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnSceneLoaded(const std::string& scene) override {
    journal.push_back(name + ":loaded " + scene);
  }
  std::vector<std::string>& journal;
  std::string name;
};

TEST_F(WorldFixture, OneFrameRunsTheHooksInOrder) {
  auto& j = journal;
  world.RegisterScene(0, {"A", [&](World& w) { w.CreateObject("a").Add<Recorder>(j, "a"); }});
  world.LoadSceneNow(0);
  // Loading runs these three hooks at once and leaves the start hook for the object's first frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a:create", "a:enable", "a:loaded A"}));
  j.clear();
  // A step of physics is 0.02 s long, so this frame shows each hook once.
  world.Frame(0.02f);  // exactly one physics step
  EXPECT_EQ(j, (std::vector<std::string>{"a:start", "a:physics", "a:frame", "a:late", "a:gui"}));
}

TEST_F(WorldFixture, PhysicsStepsFollowTheAccumulatedTime) {
  int steps = 0;
  struct Counter final : Component {
    explicit Counter(int& n) : n(n) {}
    void OnPhysicsStep() override { ++n; }
    int& n;
  };
  world.CreateObject("c").Add<Counter>(steps);
  Frames(60);  // one second at 60 fps: 50 steps of 0.02 s
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(world.Time().physicsSteps, 50);
  world.Frame(1.0f);  // a long frame is capped at 0.333 s of physics
  // Of the 0.333 s that count, 16 whole steps of 0.02 s fit, which makes 50 + 16 = 66. Without the
  // cap the frame would have added 50.
  EXPECT_EQ(steps, 66);
}

TEST_F(WorldFixture, ObjectsMadeDuringAFrameStartInTheNext) {
  auto& j = journal;
  struct Spawner final : Component {
    explicit Spawner(std::vector<std::string>& j) : j(j) {}
    void OnFrame() override {
      // Frames are counted from 0, so this is the second one, the last of the two run below.
      if (World().Time().frameCount == 1) World().CreateObject("late").Add<Recorder>(j, "late");
    }
    std::vector<std::string>& j;
  };
  world.CreateObject("s").Add<Spawner>(j);
  Frames(2);
  // Creation and enabling happen within the call that makes the object. Start and the later hooks
  // of that same frame must pass it by, even its drawing.
  EXPECT_EQ(j, (std::vector<std::string>{"late:create", "late:enable"}));
  j.clear();
  Frames(1);
  EXPECT_EQ(j.front(), "late:start");
}

struct Steps final : Component {
  std::vector<int64_t> frames;
  bool alive = true;
  float first = 1.0f;
  // Runs as a coroutine that notes the frame number before, between and after its two waits, which
  // shows when each part was carried out.
  Sequence Run() {
    frames.push_back(World().Time().frameCount);
    // Even a wait of zero gives up the rest of the frame and goes on in the next one.
    co_await Wait(0.0f);
    frames.push_back(World().Time().frameCount);
    co_await Wait(first);
    frames.push_back(World().Time().frameCount);
  }
  void OnStart() override { StartSequence(Run()); }
};

TEST_F(WorldFixture, SequencesRunTheirFirstStepAtOnceAndWaitWholeFrames) {
  auto& s = world.CreateObject("s").Add<Steps>();
  // These are frames 0 to 69, enough to pass the last resumption in frame 61.
  Frames(70);
  // Started in frame 0; Wait(0) resumes in frame 1; Wait(1) 60 frames after that.
  EXPECT_EQ(s.frames, (std::vector<int64_t>{0, 1, 61}));
}

TEST_F(WorldFixture, ADestroyedObjectsSequenceNeverResumes) {
  auto& o = world.CreateObject("s");
  auto& s = o.Add<Steps>();
  Frames(5);
  // The sequence is in its second wait and would be due in frame 61. The 80 frames that follow run
  // well past that point.
  world.Destroy(o);
  Frames(80);  // the object's memory is gone; resuming would be a use after free under ASan
  EXPECT_EQ(world.Find("s"), nullptr);
  EXPECT_EQ(world.Objects().size(), 0u);
  (void)s;
}

TEST_F(WorldFixture, RepeatingCallsFireAfterTheirDelayThenEveryPeriod) {
  struct Ticker final : Component {
    Ticker() {
      // Registered in the constructor, so the name is known by the time the start hook asks for it
      // to be repeated.
      Expose("Tick", [this] { at.push_back(World().Time().frameCount); });
    }
    void OnStart() override { Repeat("Tick", 0.5f, 1.0f); }
    std::vector<int64_t> at;
  };
  auto& t = world.CreateObject("t").Add<Ticker>();
  Frames(200);
  // Half a second is 30 frames and the period 60, hence 30, 90 and 150. The next call would come
  // at 210, after the last of the 200 frames.
  EXPECT_EQ(t.at, (std::vector<int64_t>{30, 90, 150}));
}

TEST_F(WorldFixture, MessagesReachEveryComponentThatHandlesThem) {
  struct Handler final : Component {
    explicit Handler(int& n) : n(n) {
      // The plain name would mean the constructor's parameter, which the lambda does not capture,
      // so the member has to be reached through this.
      Expose("ShowAd", [this] { ++this->n; });
    }
    int& n;
  };
  // Placed between the two handlers to show that a component without the message does not stop it
  // from going on.
  struct Deaf final : Component {};
  int calls = 0;
  auto& o = world.CreateObject("o");
  o.Add<Handler>(calls);
  o.Add<Deaf>();
  o.Add<Handler>(calls);
  o.Send("ShowAd");
  EXPECT_EQ(calls, 2);
  // One send is one event, however many components handle it.
  EXPECT_EQ(world.Events().Count("message", "name", Json("ShowAd")), 1);
}

// A message nobody handles is a fault of the sender: an error in the log and, in tests, a failure.
TEST_F(WorldFixture, AMessageNoComponentHandlesIsAnError) {
  struct Handler final : Component {
    Handler() {
      // An empty handler is enough: what counts is that the name is known, not what it does.
      Expose("ShowAd", [] {});
    }
  };
  std::vector<std::string> unhandled;
  // Collects the complaints for comparison; under the fixture's strict setting the two sends below
  // would fail the test.
  world.Tree().SetOnUnhandledMessage([&](const std::string& what) { unhandled.push_back(what); });
  auto& hud = world.CreateObject("HUD");
  hud.Add<Handler>();
  auto& other = world.CreateObject("Car");  // handlers on another object do not count
  other.Add<Handler>();
  hud.Send("ShowAd");
  EXPECT_TRUE(unhandled.empty());
  hud.Send("ShowAdd");
  // An object without components has nobody to handle anything, and gets the same error as one
  // with the wrong handlers.
  world.CreateObject("Empty").Send("ShowAd");
  EXPECT_EQ(unhandled,
            (std::vector<std::string>{"no component of HUD handles the message ShowAdd",
                                      "no component of Empty handles the message ShowAd"}));
  EXPECT_EQ(world.Events().Count("log", "level", Json("error")), 2);
  // The one that was handled and the two that were not.
  EXPECT_EQ(world.Events().Count("message"), 3) << "still traced";
}

TEST_F(WorldFixture, DestructionWaitsForTheEndOfTheFrame) {
  auto& o = world.CreateObject("ball");
  o.SetTag("Goodball");
  auto& child = world.CreateObject("shine", &o);
  world.Destroy(o);
  // The mark passes to children immediately, so code running later in the frame already sees the
  // whole branch as destroyed.
  EXPECT_TRUE(child.Destroyed());
  // Searches by name and counts by tag leave out a marked object at once, although it is still in
  // memory.
  EXPECT_EQ(world.Find("ball"), nullptr);
  EXPECT_EQ(world.CountWithTag("Goodball"), 0);
  EXPECT_EQ(world.Objects().size(), 2u);  // still allocated
  Frames(1);
  EXPECT_TRUE(world.Objects().empty());
  // The event still carries the tag, which was set before the object went.
  EXPECT_EQ(world.Events().Count("destroy", "tag", Json("Goodball")), 1);
}

TEST_F(WorldFixture, InactiveObjectsGetNoHooksAndAreNotFound) {
  auto& j = journal;
  auto& parent = world.CreateObject("car");
  world.CreateObject("wheel", &parent).Add<Recorder>(j, "w");
  Frames(1);
  j.clear();
  // Switches the parent only; the recorder sits on the child and must notice it through the
  // hierarchy.
  parent.SetActive(false);
  // The hook runs inside SetActive, before any frame.
  EXPECT_EQ(j, (std::vector<std::string>{"w:disable"}));
  EXPECT_EQ(world.Find("wheel"), nullptr);
  j.clear();
  Frames(3);
  EXPECT_TRUE(j.empty());
  parent.SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"w:enable"}));
}

TEST_F(WorldFixture, LoadingASceneReplacesItAtTheEndOfTheFrameButKeepsMarkedObjects) {
  auto& j = journal;
  world.RegisterScene(0, {"Boot", [&](World& w) {
                            auto& keep = w.CreateObject("keeper");
                            keep.Add<Recorder>(j, "keeper");
                            // Marks the object to survive later loads. Nothing else sets it apart
                            // from the one called temp.
                            w.KeepAcrossLoads(keep);
                            w.CreateObject("temp").Add<Recorder>(j, "temp");
                          }});
  world.RegisterScene(
      1, {"Start", [&](World& w) { w.CreateObject("title").Add<Recorder>(j, "title"); }});
  world.LoadSceneNow(0);
  Frames(1);
  j.clear();
  world.LoadScene(1);
  EXPECT_NE(world.Find("temp"), nullptr);  // nothing happens before the end of the frame
  Frames(1);
  EXPECT_EQ(world.ActiveSceneName(), "Start");
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_EQ(world.Find("temp"), nullptr);
  // Looks for an entry anywhere in the journal, so this test leaves the order of the hooks during
  // a load open.
  auto has = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) != j.end(); };
  EXPECT_TRUE(has("temp:destroy"));
  EXPECT_TRUE(has("title:create"));
  // A kept object hears of the new scene as well, just like one made by it.
  EXPECT_TRUE(has("keeper:loaded Start"));
  EXPECT_TRUE(has("title:loaded Start"));
  EXPECT_FALSE(has("keeper:destroy"));
}

TEST_F(WorldFixture, TheBackendDrawsAFrameBeforeItsSceneLoadAndDestructions) {
  world.RegisterScene(0, {"A", [](World& w) { w.CreateObject("a"); }});
  world.RegisterScene(1, {"B", [](World& w) { w.CreateObject("b"); }});
  world.LoadSceneNow(0);
  // Both a load and a destruction are now waiting when the frame begins, and the drawing must come
  // before either.
  world.LoadScene(1);
  world.Destroy(*world.Find("a"));
  std::string drawnScene;
  size_t objectsWhenDrawn = 0;
  // The callback runs inside the frame, ahead of the work left for its end, so it records the
  // world as a backend would draw it.
  world.Frame(kDt, [&] {
    drawnScene = world.ActiveSceneName();
    objectsWhenDrawn = world.Objects().size();
  });
  EXPECT_EQ(drawnScene, "A");
  EXPECT_EQ(objectsWhenDrawn, 1u);  // marked, still there until the end of the frame
  EXPECT_EQ(world.ActiveSceneName(), "B");
}

TEST_F(WorldFixture, TemplatesBuildObjectsWhoseSpawnEventShowsWhereTheyEndTheFrame) {
  struct Faller final : Component {
    void OnFrame() override {
      GetTransform().SetPosition(GetTransform().Position() + Vec3{0, -1, 0});
    }
  };
  world.RegisterTemplate("Goodball", [](SceneObject& o) { o.SetTag("Goodball"); });
  struct Dropper final : Component {
    void OnFrame() override {
      // Limited to the first frame, so exactly one object is made however long the test runs.
      if (World().Time().frameCount == 0) World().Instantiate("Goodball", {1, 10, 2});
    }
  };
  world.CreateObject("dropper").Add<Dropper>();
  Frames(1);
  ASSERT_EQ(world.Events().Count("spawn"), 1);
  const Json* spawn = nullptr;
  // Points at an event kept in the log, so nothing that adds events should run before it is used.
  // The count above ensures there is one to find.
  for (const auto& e : world.Events().Events())
    if (e["type"].AsString() == "spawn") spawn = &e;
  // Compares the whole line, so the order of the keys and the way whole numbers are written are
  // part of what is checked.
  EXPECT_EQ(spawn->Dump(), R"({"type":"spawn","template":"Goodball","position":[1,10,2]})");
  EXPECT_EQ(world.CountWithTag("Goodball"), 1);
}

// A pause screen: runs while paused, draws over the rest, and journals like a Recorder.
struct PauseRecorder final : Component {
  PauseRecorder(std::vector<std::string>& j, int order) : journal(j), order(order) {}
  void OnFrame() override { journal.push_back("pause:frame"); }
  void OnLateFrame() override { journal.push_back("pause:late"); }
  void OnGui(Gui&) override { journal.push_back("pause:gui"); }
  // Opts this component out of the pause; a Recorder does not override it and so stops.
  bool RunsWhilePaused() const override { return true; }
  int GuiOrder() const override { return order; }
  std::vector<std::string>& journal;
  int order;
};

TEST_F(WorldFixture, AGamePauseStopsTimeAndAllButThePauseScreenFromTheNextFrame) {
  auto& j = journal;
  world.RegisterScene(0, {"A", [&](World& w) {
                            // Made first, so its frame hook comes before the recorder's. Only its
                            // order value of 1 puts its GUI last.
                            w.CreateObject("pause").Add<PauseRecorder>(j, 1);
                            w.CreateObject("a").Add<Recorder>(j, "a");
                          }});
  world.LoadSceneNow(0);
  int steps = 0;
  // The counter is passed as a parameter because the lambda is a temporary: captures would die
  // with it at the end of the statement, while parameters are kept by the coroutine itself.
  world.Find("a")->Get<Recorder>()->StartSequence([](int& n) -> Sequence {
    while (true) {
      ++n;
      // Gives up one frame per turn, so the counter rises by one in each running frame.
      co_await Wait(0);
    }
  }(steps));
  Frames(2);
  j.clear();
  world.SetGamePaused(true);  // asked during a frame's hooks: that frame still runs normally
  const double time = world.Time().time;
  const int64_t physics = world.Time().physicsSteps;
  const int sequenceSteps = steps;
  Frames(30);
  EXPECT_EQ(world.Time().time, time);
  EXPECT_EQ(world.Time().physicsSteps, physics);
  EXPECT_EQ(steps, sequenceSteps);
  // The last four entries are one paused frame. The recorder appears in it only with its drawing.
  std::vector<std::string> oneFrame(j.end() - 4, j.end());
  // The GUI of both still draws, the pause screen's last as its order asks.
  EXPECT_EQ(oneFrame,
            (std::vector<std::string>{"pause:frame", "pause:late", "a:gui", "pause:gui"}));
  world.SetGamePaused(false);
  Frames(1);
  EXPECT_GT(world.Time().time, time);
  EXPECT_GT(world.Time().physicsSteps, physics);
  // One frame, one more step: the sequence goes on where it stood and does not make up for the
  // frames it missed.
  EXPECT_EQ(steps, sequenceSteps + 1);
  // Seven entries are one full frame with one physics step. The two early frames gave 0.033 s, of
  // which a step left 0.013 s; the resumed frame adds 0.017 s, which is enough for another.
  std::vector<std::string> resumed(j.end() - 7, j.end());
  EXPECT_EQ(resumed, (std::vector<std::string>{"a:physics", "pause:frame", "a:frame", "pause:late",
                                               "a:late", "a:gui", "pause:gui"}));
}

TEST_F(WorldFixture, VolumesAreClampedAndAFullscreenRequestIsTakenOnce) {
  EXPECT_EQ(world.Volume(AudioBus::Music), 1.0f);
  world.SetVolume(AudioBus::Music, 1.5f);
  world.SetVolume(AudioBus::Sound, 0.3f);
  EXPECT_EQ(world.Volume(AudioBus::Music), 1.0f);  // clamped
  EXPECT_EQ(world.Volume(AudioBus::Sound), 0.3f);
  bool on = false;
  // With nothing asked for there is nothing to take, so the value in the variable means nothing
  // here.
  EXPECT_FALSE(world.TakeFullscreenRequest(&on));
  world.RequestFullscreen(true);
  // The wish is reported as the current state at once, before anyone has taken the request.
  EXPECT_TRUE(world.Fullscreen());
  ASSERT_TRUE(world.TakeFullscreenRequest(&on));
  EXPECT_TRUE(on);
  EXPECT_FALSE(world.TakeFullscreenRequest(&on));  // taken once
  world.NoteFullscreen(false);                     // the window refused
  EXPECT_FALSE(world.Fullscreen());
}

TEST(TransformTest, ChildrenFollowTheirParent) {
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  World world(World::Config{}, db, log);
  auto& car = world.CreateObject("car");
  auto& wheel = world.CreateObject("wheel", &car);
  wheel.GetTransform().SetLocalPosition({1, 0, 2});
  car.GetTransform().SetPosition({10, 0, 0});
  car.GetTransform().SetRotation(Quat::AngleAxis(90, Vec3::Up()));
  Vec3 p = wheel.GetTransform().Position();
  // The turn takes the local offset (1, 0, 2) to (2, 0, -1), and the car's position adds 10 to x,
  // which gives (12, 0, -1).
  EXPECT_NEAR(p.x, 12, 1e-5);
  EXPECT_NEAR(p.z, -1, 1e-5);
  Vec3 f = car.GetTransform().Forward();
  EXPECT_NEAR(f.x, 1, 1e-6);  // turning +90° about up points forward at +x
  // Sets a place in the world, not relative to the car, so the local offset has to be worked back
  // through the parent's position and rotation.
  wheel.GetTransform().SetPosition({0, 0, 0});
  EXPECT_NEAR(Length(wheel.GetTransform().Position()), 0, 1e-5);
  car.GetTransform().LookAt({10, 0, -5});
  // The target lies straight behind in z from (10, 0, 0), so forward becomes (0, 0, -1).
  EXPECT_NEAR(car.GetTransform().Forward().z, -1, 1e-6);
  EXPECT_NEAR(car.GetTransform().Up().y, 1, 1e-6);
}

// A drawn pose moves the object and its children on screen only; any edit of the object's own
// position or rotation drops it, and the object is drawn where it was put.
TEST(TransformTest, TheDrawnPoseCarriesTheChildrenUntilTheObjectIsMoved) {
  Log log;
  log.SetEcho(false);
  Database db = Database::InMemory(log);
  World world(World::Config{}, db, log);
  auto& car = world.CreateObject("car");
  auto& wheel = world.CreateObject("wheel", &car);
  wheel.GetTransform().SetLocalPosition({1, 0, 2});
  Transform& t = car.GetTransform();
  t.SetPosition({10, 0, 0});
  EXPECT_FALSE(t.HasDrawnPose());
  // Without a drawn pose anywhere above it, an object is drawn exactly where it is.
  EXPECT_EQ(wheel.GetTransform().DrawnPosition(), wheel.GetTransform().Position());

  t.SetDrawnLocalPose({9, 0, 0}, Quat::AngleAxis(90, Vec3::Up()));
  EXPECT_EQ(t.Position(), (Vec3{10, 0, 0})) << "the game still reads where it is";
  Vec3 drawn = wheel.GetTransform().DrawnPosition();
  // The turned offset (2, 0, -1) added to the drawn place (9, 0, 0) gives (11, 0, -1). The real
  // position has the same x, so only z tells the two apart.
  EXPECT_NEAR(drawn.x, 11, 1e-5);
  EXPECT_NEAR(drawn.z, -1, 1e-5);
  EXPECT_LT(Angle(wheel.GetTransform().DrawnRotation(), Quat::AngleAxis(90, Vec3::Up())), 0.1f);
  EXPECT_EQ(wheel.GetTransform().Position(), (Vec3{11, 0, 2}));

  wheel.GetTransform().SetLocalPosition({0, 0, 3});  // a child's edit keeps the parent's pose
  EXPECT_TRUE(t.HasDrawnPose());
  using Edit = void (*)(Transform&);
  // The plus sign turns each lambda into a plain function pointer. Without it every lambda would
  // have a type of its own and the list could not be formed.
  for (Edit edit : {+[](Transform& x) {
                      x.SetPosition({20, 0, 0});
                    },
                    +[](Transform& x) { x.SetRotation(Quat::AngleAxis(10, Vec3::Up())); },
                    +[](Transform& x) {
                      x.SetLocalPosition({20, 0, 0});
                    },
                    +[](Transform& x) {
                      x.LookAt({0, 0, 50});
                    }}) {
    // Set again for each edit, because the one before has dropped it.
    t.SetDrawnLocalPose({9, 0, 0}, Quat::Identity());
    edit(t);
    EXPECT_FALSE(t.HasDrawnPose());
    EXPECT_EQ(t.DrawnPosition(), t.Position());
    EXPECT_EQ(t.DrawnRotation(), t.Rotation());
  }
}

}  // namespace
}  // namespace pw
