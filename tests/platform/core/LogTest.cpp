// The log file: lines appended, links and other odd files refused, and the file rotated so the
// log never takes more than three files of a megabyte.
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DatabaseFixture.hpp"

namespace fs = std::filesystem;

namespace pw {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Points the log at a file in the fixture's directory, writes lines and compares the bytes on
// disk. Files put there before OpenFile play the part of an earlier run: a usable one is appended
// to, a full one is rotated, and a link, pipe or directory is refused with a reason. The current
// file has the plain name and older ones carry .1 and .2, so each rotation shifts the numbers up
// by one. Lines() shows what the log keeps in memory, whatever happened to the file.
class LogFileTest : public testing::DatabaseFixture {
 protected:
  // LogPath() is the current file, ending in purrwagon.log; LogPath(1) adds .1 for the one before
  // it.
  std::string LogPath(int n = 0) const {
    return (dir / "purrwagon.log").string() + (n ? "." + std::to_string(n) : "");
  }
};

TEST_F(LogFileTest, AppendsEachLineWithItsLevel) {
  WriteFile(LogPath(), "info: from the last run\n");
  ASSERT_TRUE(log.OpenFile(LogPath()));
  log.Warning("no sound device");
  log.Error("cannot save");
  // The log is still open here, so each line must have reached the file by the time its call
  // returned.
  EXPECT_EQ(ReadFile(LogPath()),
            "info: from the last run\nwarning: no sound device\nerror: cannot save\n");
}

// One thing that may stand where the log file belongs. The makers are plain function pointers, so
// their lambdas cannot capture anything and get both paths as arguments; `why` is text the refusal
// must contain.
struct OddPlace {
  const char* name;
  void (*make)(const std::string& path, const std::string& victim);
  const char* why;
};

const OddPlace kOddPlaces[] = {
    {"Symlink",
     [](const std::string& path, const std::string& victim) { fs::create_symlink(victim, path); },
     "it is a symbolic link"},
    {"DanglingSymlink",
     [](const std::string& path, const std::string& victim) {
       // The target does not exist, so an open that followed the link and created files would make
       // it; the test looks for that afterwards.
       fs::create_symlink(victim + ".missing", path);
     },
     "it is a symbolic link"},
    // A pipe nobody reads would block the game at its first line.
    {"Fifo", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0600); },
     "it is not a regular file"},
    {"Directory", [](const std::string& path, const std::string&) { fs::create_directory(path); },
     ""},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OddPlace. Without it a failure would print the struct's raw bytes.
void PrintTo(const OddPlace& p, std::ostream* os) {
  *os << p.name;
}

// The fixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LogOddPlaceTest : public LogFileTest, public ::testing::WithParamInterface<OddPlace> {};

TEST_P(LogOddPlaceTest, IsRefusedWithAReasonAndNothingElseIsWritten) {
  const std::string victim = (dir / "elsewhere.txt").string();
  WriteFile(victim, "keep me");
  GetParam().make(LogPath(), victim);
  EXPECT_FALSE(log.OpenFile(LogPath()));
  EXPECT_NE(log.FileError().find(LogPath()), std::string::npos) << log.FileError();
  EXPECT_NE(log.FileError().find(GetParam().why), std::string::npos) << log.FileError();
  log.Error("a line for the terminal only");
  EXPECT_EQ(ReadFile(victim), "keep me");
  EXPECT_FALSE(fs::exists(victim + ".missing"));
  // A refused file does not silence the log: the line is still kept in memory.
  EXPECT_EQ(log.Lines().size(), 1u);
}

// The name becomes part of the test's name, where GoogleTest accepts no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Kinds, LogOddPlaceTest, ::testing::ValuesIn(kOddPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, RotatesPastAMegabyteKeepingTheLastThreeFiles) {
  ASSERT_TRUE(log.OpenFile(LogPath()));
  const std::string text(999, 'x');  // with "info: " and the newline, 1006 bytes a line
  // Integer division, so this is the number of whole lines that fit in one file.
  const int linesPerFile = static_cast<int>(Log::kMaxFileBytes / 1006);
  // Four full files and five lines more, which is more than the kept files can hold, so the oldest
  // lines must be dropped.
  for (int i = 0; i < linesPerFile * 4 + 5; ++i) log.Info(text);
  log.Info("the newest line");
  for (int n = 0; n < Log::kKeptFiles; ++n) {
    ASSERT_TRUE(fs::exists(LogPath(n))) << LogPath(n);
    EXPECT_LE(fs::file_size(LogPath(n)), static_cast<uintmax_t>(Log::kMaxFileBytes));
    EXPECT_GT(fs::file_size(LogPath(n)), 0u);
  }
  // Rotation comes before the line that would not fit, so a rotated file ends on a whole line.
  EXPECT_EQ(fs::file_size(LogPath(1)), static_cast<uintmax_t>(linesPerFile * 1006));
  EXPECT_FALSE(fs::exists(LogPath(Log::kKeptFiles)));
  const std::string current = ReadFile(LogPath());
  EXPECT_TRUE(current.ends_with("\ninfo: the newest line\n"));
}

TEST_F(LogFileTest, AFullFileFromAnEarlierRunIsRotatedAtOpening) {
  // Exactly at the limit, so not even a short line fits any more.
  WriteFile(LogPath(), std::string(static_cast<size_t>(Log::kMaxFileBytes), 'o'));
  WriteFile(LogPath(1), "older");
  ASSERT_TRUE(log.OpenFile(LogPath()));
  log.Info("new run");
  EXPECT_EQ(ReadFile(LogPath()), "info: new run\n");
  EXPECT_EQ(fs::file_size(LogPath(1)), static_cast<uintmax_t>(Log::kMaxFileBytes));
  // The older file has to move to .2 before the full one takes .1, or its text would be lost.
  EXPECT_EQ(ReadFile(LogPath(2)), "older");
}

TEST_F(LogFileTest, ALineLongerThanAFileIsCut) {
  ASSERT_TRUE(log.OpenFile(LogPath()));
  log.Info(std::string(3 * static_cast<size_t>(Log::kMaxFileBytes), 'y'));
  EXPECT_LE(fs::file_size(LogPath()), static_cast<uintmax_t>(Log::kMaxFileBytes));
  // Only the copy on disk is cut; the one in memory keeps its full length.
  EXPECT_EQ(log.Lines().back().text.size(), 3 * static_cast<size_t>(Log::kMaxFileBytes));
}

// Rotation renames links as names; it never writes through them.
TEST_F(LogFileTest, RotationMovesALinkedOldFileAsALink) {
  const std::string victim = (dir / "elsewhere.txt").string();
  WriteFile(victim, "keep me");
  fs::create_symlink(victim, LogPath(1));
  // The full file forces a rotation, which pushes the link from .1 to .2. Copying contents instead
  // of renaming would write through the link into the victim.
  WriteFile(LogPath(), std::string(static_cast<size_t>(Log::kMaxFileBytes), 'o'));
  ASSERT_TRUE(log.OpenFile(LogPath()));
  log.Info("new run");
  EXPECT_TRUE(fs::is_symlink(LogPath(2)));
  EXPECT_EQ(ReadFile(victim), "keep me");
}

}  // namespace
}  // namespace pw
