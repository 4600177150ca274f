// Frame statistics and where screenshots are written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app/FrameStats.hpp"
#include "platform/app/Screenshots.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

TEST(FrameStatsTest, QuantilesUseTheNearestRank) {
  FrameStats s;
  for (int i = 1; i <= 100; ++i) s.Add(i / 1000.0);  // 1 … 100 ms
  EXPECT_DOUBLE_EQ(s.Quantile(0.5), 0.050);
  EXPECT_DOUBLE_EQ(s.Quantile(0.95), 0.095);
  EXPECT_DOUBLE_EQ(s.Quantile(0.99), 0.099);
  EXPECT_NEAR(s.MeanFps(), 100 / 5.05, 1e-9);
  EXPECT_EQ(FrameStats().Quantile(0.5), 0.0);
}

TEST(ScreenshotsTest, PlayerPicturesAreNumberedPastTheOnesThere) {
  fs::path dir = fs::temp_directory_path() / ("purrwagon-shots-" + std::to_string(getpid()));
  fs::remove_all(dir);
  EXPECT_EQ(NextPlayerScreenshot(dir.string()), "screenshots/purrwagon-1.png");
  std::string first = ResolveScreenshotPath(dir.string(), NextPlayerScreenshot(dir.string()));
  EXPECT_TRUE(fs::is_directory(dir / "screenshots"));
  std::ofstream(first) << "png";
  std::ofstream(dir / "screenshots" / "purrwagon-7.png") << "png";
  std::ofstream(dir / "screenshots" / "holiday.png") << "png";
  EXPECT_EQ(NextPlayerScreenshot(dir.string()), "screenshots/purrwagon-8.png");
  EXPECT_EQ(ResolveScreenshotPath(dir.string(), "/tmp/x.png"), "/tmp/x.png");
  std::string nested =
      ResolveScreenshotPath(dir.string(), "InfoAndStuff/EditorScreenshots/Screenshot0.png");
  EXPECT_TRUE(fs::is_directory(dir / "InfoAndStuff" / "EditorScreenshots"));
  EXPECT_EQ(nested, (dir / "InfoAndStuff/EditorScreenshots/Screenshot0.png").string());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace pw
