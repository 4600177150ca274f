// Frame statistics and the files screenshots go to.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/app/FrameStats.hpp"
#include "platform/app/ScreenshotFiles.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

TEST(FrameStatsTest, QuantilesUseTheNearestRankToWithinHalfABin) {
  FrameStats s;
  // With frame i taking i ms, the nearest rank for quantile q is simply 100 × q ms.
  for (int i = 1; i <= 100; ++i) s.Add(i / 1000.0);  // 1 … 100 ms
  // The tolerance is relative, half a percent of the value: 0.25 ms at 50 ms, 0.475 ms at 95 ms.
  EXPECT_NEAR(s.Quantile(0.5), 0.050, 0.050 * 0.005);
  EXPECT_NEAR(s.Quantile(0.95), 0.095, 0.095 * 0.005);
  EXPECT_NEAR(s.Quantile(0.99), 0.099, 0.099 * 0.005);
  // The two ends are compared exactly, because they must be the real slowest and quickest frames
  // and not the middle of a bin.
  EXPECT_DOUBLE_EQ(s.Quantile(1.0), 0.100) << "never beyond the slowest frame";
  EXPECT_DOUBLE_EQ(s.Quantile(0.0), 0.001) << "never below the quickest";
  // The frames add up to 5,050 ms, so the mean is 100 frames over 5.05 s, about 19.8. It is not
  // the average of each frame's own rate.
  EXPECT_NEAR(s.MeanFps(), 100 / 5.05, 1e-9);
  EXPECT_EQ(FrameStats().Quantile(0.5), 0.0);
}

TEST(FrameStatsTest, AnHourOfFramesTakesNoMoreMemory) {
  FrameStats s;
  // Read after s is built, so whatever its constructor allocates is not counted, only what Add
  // might.
  const size_t before = mallinfo2().uordblks;
  // An hour at 60 frames a second is 216,000 frames, of which 2,160 are slow.
  for (int i = 0; i < 216000; ++i) s.Add(i % 100 == 0 ? 0.050 : 1 / 60.0);  // one in 100 slow
  EXPECT_EQ(mallinfo2().uordblks, before);
  EXPECT_EQ(s.Count(), 216000u);
  EXPECT_NEAR(s.Quantile(0.5), 1 / 60.0, 1 / 60.0 * 0.005);
  // Rank 0.99 × 216,000 = 213,840 is exactly the last quick frame, so this quantile stays at 16.67
  // ms; 0.995 lands at rank 214,920, among the slow ones.
  EXPECT_NEAR(s.Quantile(0.99), 1 / 60.0, 1 / 60.0 * 0.005);
  EXPECT_NEAR(s.Quantile(0.995), 0.050, 0.050 * 0.005);
  EXPECT_EQ(s.Summary().rfind("frames 216000, median 16.67 ms", 0), 0u) << s.Summary();
}

class ScreenshotFilesTest : public ::testing::Test {
 protected:
  // Static, so the initialisers of dir and files can both call it without depending on each
  // other's order.
  static fs::path Dir() {
    return fs::temp_directory_path() / ("purrwagon-shots-" + std::to_string(getpid()));
  }
  // The members are built before SetUp runs, so ScreenshotFiles is constructed before its data
  // folder is made.
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that cannot be opened also reads as empty, so an empty result means something only
  // where the file is known to exist.
  static std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir = Dir();
  ScreenshotFiles files{(Dir() / "data").string()};
};

TEST_F(ScreenshotFilesTest, QuickPressesReserveANameEachAndCountPastTheOnesThere) {
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {  // nothing is written in between, as when PNGs are still being made
    ScreenshotTarget t = files.OpenNumbered();
    ASSERT_TRUE(t.file) << t.error;
    names.insert(fs::path(t.path).filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"purrwagon-1.png", "purrwagon-2.png", "purrwagon-3.png",
                                          "purrwagon-4.png", "purrwagon-5.png"}));
  const fs::path shots = dir / "data" / "screenshots";
  // This is the largest 32-bit signed number, so the next name needs a wider counter. The two
  // files after it don't fit the name pattern and must not affect the count.
  std::ofstream(shots / "purrwagon-2147483647.png") << "png";
  std::ofstream(shots / "holiday.png") << "png";
  std::ofstream(shots / "purrwagon-x9.png") << "png";
  EXPECT_EQ(fs::path(files.OpenNumbered().path).filename(), "purrwagon-2147483648.png");
  // Two below 2^64, which leaves a single number. Once that is taken, the next request must fail,
  // not wrap round or go back to the gap at 6.
  std::ofstream(shots / "purrwagon-18446744073709551614.png") << "png";
  EXPECT_EQ(fs::path(files.OpenNumbered().path).filename(), "purrwagon-18446744073709551615.png");
  ScreenshotTarget full = files.OpenNumbered();
  EXPECT_FALSE(full.file);
  EXPECT_NE(full.error.find("no free picture number"), std::string::npos) << full.error;
}

TEST_F(ScreenshotFilesTest, ACommandLinePathNeverReplacesAFileOrMakesAFolder) {
  const fs::path kept = dir / "out" / "kept.png";
  std::ofstream(kept) << "precious";
  fs::create_symlink(kept, dir / "out" / "link.png");
  const std::pair<fs::path, const char*> refused[] = {
      {kept, "already exists"},
      {dir / "out" / "link.png", "already exists"},
      {dir / "missing" / "shot.png", "no folder"},
      {"/dev/full", "already exists"},
  };
  for (const auto& [path, why] : refused) {
    // Problem gives the reason without opening anything; Open must then refuse for the same
    // reason.
    EXPECT_NE(files.Problem(path.string()).find(why), std::string::npos) << path;
    ScreenshotTarget t = files.Open(path.string());
    EXPECT_FALSE(t.file) << path;
    EXPECT_NE(t.error.find(why), std::string::npos) << t.error;
  }
  // Opening for writing with truncation would have emptied this file, directly or through the
  // link.
  EXPECT_EQ(Read(kept), "precious");
  EXPECT_FALSE(fs::exists(dir / "missing"));

  const fs::path fresh = dir / "out" / "fresh.png";
  EXPECT_EQ(files.Problem(fresh.string()), "");
  ScreenshotTarget first = files.Open(fresh.string());
  ASSERT_TRUE(first.file) << first.error;
  // These three bytes are there so that the empty file at the end proves the second Open truncated
  // it.
  ASSERT_EQ(write(first.file.Get(), "one", 3), 3);
  first.file.Close();
  EXPECT_EQ(files.Problem(fresh.string()), "") << "a file of this run's own may be replaced";
  ScreenshotTarget again = files.Open(fresh.string());
  ASSERT_TRUE(again.file) << again.error;
  again.file.Close();
  EXPECT_EQ(Read(fresh), "");
}

TEST_F(ScreenshotFilesTest, TheGamesOwnFilesAreReplacedButNeverThroughALinkOrAPipe) {
  // A relative name goes under the data folder, and its missing folders are made, unlike those of
  // a path from the command line.
  ScreenshotTarget nested = files.Open("InfoAndStuff/EditorScreenshots/Screenshot0.png");
  ASSERT_TRUE(nested.file) << nested.error;
  EXPECT_EQ(nested.path, (dir / "data/InfoAndStuff/EditorScreenshots/Screenshot0.png").string());
  // Written outside of files, so it counts as an earlier run's; under the data folder that is no
  // reason to refuse.
  std::ofstream(dir / "data" / "Screenshot.png") << "an earlier run's";
  ScreenshotTarget replaced = files.Open("Screenshot.png");
  ASSERT_TRUE(replaced.file) << replaced.error;
  replaced.file.Close();
  EXPECT_EQ(Read(dir / "data" / "Screenshot.png"), "");

  const fs::path kept = dir / "out" / "kept.png";
  std::ofstream(kept) << "precious";
  fs::create_symlink(kept, dir / "data" / "linked.png");
  // A plain open of a pipe for writing blocks until someone reads it, so a wrong step here would
  // hang the test, not just fail it.
  ASSERT_EQ(mkfifo((dir / "data" / "pipe.png").c_str(), 0644), 0);
  for (const char* name : {"linked.png", "pipe.png"}) {
    ScreenshotTarget t = files.Open(name);
    EXPECT_FALSE(t.file) << name;
    EXPECT_FALSE(t.error.empty());
  }
  EXPECT_EQ(Read(kept), "precious");
}

}  // namespace
}  // namespace pw
