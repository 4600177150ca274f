// The trace writer on a world of its own: what a line holds of the traced subject, and that the
// lines reach the file whole and in order, batched or one at a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadFile.hpp"
#include "platform/app/Trace.hpp"
#include "platform/core/Json.hpp"
#include "platform/world/World.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

using testutil::Slurp;

class TraceTest : public ::testing::Test {
 protected:
  TraceTest() : db_(Database::InMemory(log_)), world_(World::Config{}, db_, log_) {
    log_.SetEcho(false);
    world_.RegisterScene(0, {"Only", [](World&) {}});
    world_.LoadSceneNow(0);
    path_ = fs::temp_directory_path() / ("purrwagon-trace-" + std::to_string(getpid()) + ".jsonl");
  }
  ~TraceTest() override { fs::remove(path_); }

  // Runs a frame and returns its line as the writer writes it.
  std::string Frame(const std::string& labelText = "") {
    const FrameStart start = CaptureFrameStart(world_, 0.5f);
    world_.Frame(0.5f);
    if (!labelText.empty()) world_.GuiState().Label({0, 0, 10, 10}, labelText, TextStyle{});
    std::string line;
    AppendFrameRecord(start, world_, line);
    return line;
  }

  Log log_;
  Database db_;
  World world_;
  fs::path path_;
};

TEST_F(TraceTest, TheGameNamesTheTracedRootAndTheCountedTags) {
  SceneObject& car = world_.CreateObject("the_car");
  car.SetTag("Runner");
  world_.CreateObject("other").SetTag("Chaser");
  world_.CreateObject("other").SetTag("Chaser");
  Json plain = Json::Parse(Frame());
  EXPECT_TRUE(plain["car"].IsNull());
  EXPECT_EQ(plain["tags"].Dump(), "{}");

  world_.SetTraceSubject({"the_car", {"Chaser", "Runner", "Nobody"}});
  car.SetActive(false);  // a hidden root is reported too
  Json line = Json::Parse(Frame());
  EXPECT_EQ(line["tags"].Dump(), R"({"Chaser":2,"Runner":0,"Nobody":0})");  // live ones
  EXPECT_FALSE(line["car"]["active"].AsBool());
  EXPECT_EQ(line["car"]["position"].Dump(), "[0,0,0]");
  EXPECT_EQ(line["frame"].AsInt(), 1);
  EXPECT_EQ(line["scene"]["name"].AsString(), "Only");
}

TEST_F(TraceTest, LinesReachTheFileWholeAndInOrderWhateverTheirSize) {
  for (auto flush : {TraceWriter::Flush::Batched, TraceWriter::Flush::EveryLine}) {
    TraceWriter trace;
    ASSERT_TRUE(trace.Open(path_.string(), flush)) << trace.Error();
    std::string expected;
    size_t lastLine = 0;
    // The middle line is larger than the writer's buffer.
    for (const std::string& text :
         {std::string("small"), std::string(600000, 'x'), std::string("after")}) {
      const FrameStart start = CaptureFrameStart(world_, 0.5f);
      world_.Frame(0.5f);
      world_.GuiState().Label({0, 0, 10, 10}, text, TextStyle{});
      ASSERT_TRUE(trace.Write(start, world_)) << trace.Error();
      const size_t before = expected.size();
      AppendFrameRecord(start, world_, expected);
      expected += '\n';
      lastLine = expected.size() - before;
      if (flush == TraceWriter::Flush::EveryLine) {
        EXPECT_EQ(Slurp(path_), expected);
      }
    }
    if (flush == TraceWriter::Flush::Batched) {
      EXPECT_EQ(Slurp(path_), expected.substr(0, expected.size() - lastLine))
          << "the last small line waits in the buffer";
    }
    ASSERT_TRUE(trace.Close()) << trace.Error();
    EXPECT_EQ(Slurp(path_), expected);
  }
}

}  // namespace
}  // namespace pw
