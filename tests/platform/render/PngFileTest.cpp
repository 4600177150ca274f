// Writing PNG files into files opened by the caller, failures included.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>

#include "platform/render/PngFile.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

TEST(PngFileTest, WritesAnImageThatReadsBack) {
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  fs::path file =
      fs::temp_directory_path() / ("purrwagon-png-" + std::to_string(getpid()) + ".png");
  Image img(4, 2, Color::Red());
  std::string error;
  ASSERT_TRUE(
      WritePngFile(img, UniqueFd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)), &error))
      << error;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file stores, so px[0] and px[1] are the
  // first pixel's red and green.
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  stbi_image_free(px);
  fs::remove(file);
}

TEST(PngFileTest, AFullDiskAndAMissingFileAreReported) {
  std::string error;
  // /dev/full opens normally and fails each write with ENOSPC, so the error has to come from the
  // writing, not from the open.
  EXPECT_FALSE(
      WritePngFile(Image(64, 64, Color::Red()), UniqueFd(open("/dev/full", O_WRONLY)), &error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_FALSE(WritePngFile(Image(1, 1), UniqueFd(), &error));
  // /dev/null accepts every write, which leaves the empty image as the only reason to fail.
  EXPECT_FALSE(WritePngFile(Image(), UniqueFd(open("/dev/null", O_WRONLY)), &error));
  EXPECT_EQ(error, "nothing was captured");
}

}  // namespace
}  // namespace pw
