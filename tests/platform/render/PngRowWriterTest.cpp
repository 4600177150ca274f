// A PNG streamed row by row decodes to the very pixels it was given, however the rows came.
#include "platform/render/PngRowWriter.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/render/Noise.hpp"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Smooth gradients, flat runs and noise, so that every row filter gets chosen somewhere.
std::vector<uint8_t> Pixels(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // Bands of four rows, every third one noisy: row 13 gives 13 / 4 = 3 and 3 % 3 = 0, so
      // noise; row 5 gives 1, so a gradient.
      const bool noisy = (y / 4) % 3 == 0;
      const auto hash = static_cast<uint8_t>(noise::Hash01(x, y, 7) * 255);
      // The cast wraps modulo 256, so the ramp jumps back: x = 86 gives 258, stored as 2.
      p[0] = noisy ? hash : static_cast<uint8_t>(x * 3);
      p[1] = noisy ? static_cast<uint8_t>(255 - hash) : static_cast<uint8_t>(y * 5 + x);
      p[2] = (y / 8) % 2 ? 200 : static_cast<uint8_t>(x ^ y);
      // Alpha stays within 192 to 255, so no pixel is fully transparent.
      p[3] = static_cast<uint8_t>(255 - (x + y) % 64);
    }
  return px;
}

class PngRowWriterTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too; removing a file that was never created only returns false.
  void TearDown() override { fs::remove(file); }
  // O_TRUNC empties the file, so cases that share the path never read an earlier case's bytes.
  UniqueFd Open() { return UniqueFd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)); }
  fs::path file =
      fs::temp_directory_path() / ("purrwagon-rows-" + std::to_string(getpid()) + ".png");
};

struct RowsCase {
  int width, height;
  // The counts must add up to height, as 7 + 0 + 20 + 6 = 33 does; a chunk of 0 checks that an
  // empty call is accepted.
  std::vector<int> chunks;  // rows per AddRows call
};

TEST_F(PngRowWriterTest, DecodesToThePixelsGivenWhateverTheChunks) {
  const RowsCase cases[] = {
      {1, 1, {1}},
      {3, 5, {1, 1, 3}},
      {257, 33, {7, 0, 20, 6}},
      {1500, 130, {130}},  // more than one deflated chunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<uint8_t> px = Pixels(c.width, c.height);
    PngRowWriter png(Open(), c.width, c.height);
    int row = 0;
    for (int n : c.chunks) {
      // The offset is in bytes, four per pixel: after 7 rows of 257 pixels it is 7 * 257 * 4 =
      // 7196.
      ASSERT_TRUE(png.AddRows(px.data() + static_cast<size_t>(row) * c.width * 4, n));
      row += n;
    }
    EXPECT_EQ(png.RowsWritten(), c.height);
    std::string error;
    // The writer is still alive when the file is read below, so Finish itself must complete the
    // file, not the destructor.
    ASSERT_TRUE(png.Finish(&error)) << error;
    int w = 0, h = 0, n = 0;
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // n is the channel count stored in the file, not the four requested, so this shows that alpha
    // was written.
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(std::equal(px.begin(), px.end(), read));
    stbi_image_free(read);
  }
}

TEST_F(PngRowWriterTest, TooManyOrTooFewRowsAndFailedWritesAreReported) {
  const std::vector<uint8_t> px = Pixels(4, 4);
  std::string error;
  {
    PngRowWriter png(Open(), 4, 3);
    // The oversized call is refused whole: none of its rows count, which is why Finish later
    // reports 2 rows and not 3.
    EXPECT_FALSE(png.AddRows(px.data(), 4)) << "past the image's height";
    EXPECT_TRUE(png.AddRows(px.data(), 2));
    EXPECT_FALSE(png.Finish(&error));
    EXPECT_EQ(error, "the image ended after 2 of 3 rows");
  }
  {
    std::vector<uint8_t> wide(size_t{1024} * 64 * 4, 0x5a);
    PngRowWriter png(UniqueFd(open("/dev/full", O_WRONLY)), 1024, 64);
    // The result is ignored because the failed write may surface here or only in Finish; Finish
    // must report it either way.
    png.AddRows(wide.data(), 64);
    EXPECT_FALSE(png.Finish(&error));
    EXPECT_EQ(error, "No space left on device");
  }
  PngRowWriter none(UniqueFd(), 4, 4);
  EXPECT_FALSE(none.AddRows(px.data(), 1));
  EXPECT_FALSE(none.Finish(&error));
  EXPECT_EQ(error, "no file to write to");
  // The descriptor is valid here, so the error can only come from the zero size.
  PngRowWriter empty(Open(), 0, 0);
  EXPECT_FALSE(empty.Finish(&error));
  EXPECT_EQ(error, "nothing was captured");
}

}  // namespace
}  // namespace pw
