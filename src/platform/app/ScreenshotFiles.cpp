/*
 * Opens screenshot files and hands back either an open descriptor or the reason there is none.
 * Numbered pictures and relative paths go under the data directory, absolute ones through Problem
 * and OpenOutside. Each successful open passes through Remember or is checked against written_,
 * the set of files this run wrote, which later decides whether an absolute path may be replaced.
 */
#include "platform/app/ScreenshotFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "platform/core/UserText.hpp"

namespace pw {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "purrwagon-";
constexpr const char* kFolder = "screenshots";
constexpr mode_t kFileMode = 0644;
// Non-blocking, so that a pipe put in its place cannot hang the game (no effect on files).
constexpr int kWriteFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
constexpr int kNumberTries = 1000;  // names taken by others between the scan and the create

// The N of "purrwagon-N.png"; 0 for any other name.
uint64_t NumberOf(const fs::path& file) {
  // The rest of the stem must be digits to its end: "purrwagon-12.png" gives 12, while
  // "purrwagon-12b.png" stops at the b and gives 0, as does a number too large for 64 bits.
  if (file.extension() != ".png") return 0;
  std::string stem = file.stem().string();
  if (stem.rfind(kPrefix, 0) != 0) return 0;
  std::string_view digits = std::string_view(stem).substr(kPrefix.size());
  uint64_t n = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  bool whole = r.ec == std::errc() && r.ptr == digits.data() + digits.size();
  return whole ? n : 0;
}

std::string Reason(int error) {
  // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link; the system's
  // own text for that would puzzle a player.
  return error == ELOOP ? "it is a symbolic link" : std::strerror(error);
}

ScreenshotTarget Refused(const std::string& path, const std::string& why) {
  ScreenshotTarget t;
  t.path = path;
  t.error = "cannot write the screenshot " + Printable(path) + ": " + why;
  return t;
}

}  // namespace

bool ScreenshotFiles::Remember(ScreenshotTarget& target) {
  struct stat st {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that will
  // be written. On failure the target becomes a refusal.
  if (fstat(target.file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    target = Refused(target.path, "not a regular file");
    return false;
  }
  // Device and inode identify the file itself, so it is recognised under another spelling of its
  // path.
  written_.insert({st.st_dev, st.st_ino});
  return true;
}

ScreenshotTarget ScreenshotFiles::OpenNumbered() {
  const fs::path folder = fs::path(dataDir_) / kFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  uint64_t highest = 0;
  // A folder that cannot be read gives an empty range; numbering then starts at 1 and the create
  // below reports any real trouble.
  for (const auto& e : fs::directory_iterator(folder, ec))
    highest = std::max(highest, NumberOf(e.path()));
  for (int i = 1; i <= kNumberTries; ++i) {
    // Tests by subtraction, since the sum itself would wrap: with the highest number at the 64-bit
    // maximum, even i = 1 is refused.
    if (highest > std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(i))
      return Refused(folder.string(), "no free picture number left");
    fs::path p = folder / (std::string(kPrefix) +
                           std::to_string(highest + static_cast<uint64_t>(i)) + ".png");
    ScreenshotTarget t;
    t.path = p.string();
    // O_EXCL makes the create fail if the name exists. With 7 the highest found, 8 is tried first,
    // then 9 if 8 was taken meanwhile.
    t.file = UniqueFd(open(t.path.c_str(), kWriteFlags | O_CREAT | O_EXCL, kFileMode));
    if (t.file) {
      Remember(t);
      return t;
    }
    // Only a taken name is worth another try; other errors would most likely repeat.
    if (errno != EEXIST) return Refused(t.path, Reason(errno));
  }
  return Refused(folder.string(), "no free picture number found");
}

ScreenshotTarget ScreenshotFiles::Open(const std::string& path) {
  if (fs::path(path).is_absolute()) return OpenOutside(path);
  return OpenInDataDir(path);
}

ScreenshotTarget ScreenshotFiles::OpenInDataDir(const std::string& relative) {
  fs::path p = fs::path(dataDir_) / relative;
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (ec) return Refused(p.string(), ec.message());
  ScreenshotTarget t;
  t.path = p.string();
  t.file = UniqueFd(open(t.path.c_str(), kWriteFlags | O_CREAT, kFileMode));
  if (!t.file) return Refused(t.path, Reason(errno));
  // Truncated only once known to be a regular file: a device or a pipe is left alone.
  if (!Remember(t)) return t;
  if (ftruncate(t.file.Get(), 0) != 0) return Refused(t.path, Reason(errno));
  return t;
}

std::string ScreenshotFiles::Problem(const std::string& path) const {
  fs::path p(path);
  struct stat st {};
  // lstat looks at a link itself, so even a link that leads nowhere counts as existing.
  if (lstat(p.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode) && written_.count({st.st_dev, st.st_ino})) return {};
    return Printable(path) + " already exists; the game does not overwrite it";
  }
  // ENOENT may mean a free name or a missing folder, so the folder is checked next.
  if (errno != ENOENT) return Printable(path) + ": " + Reason(errno);
  fs::path folder = p.parent_path();
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "no folder " + Printable(folder.string()) + " to write " +
           Printable(p.filename().string()) + " into";
  return {};
}

ScreenshotTarget ScreenshotFiles::OpenOutside(const std::string& path) {
  if (std::string problem = Problem(path); !problem.empty()) {
    ScreenshotTarget t;
    t.path = path;
    t.error = "cannot write the screenshot: " + problem;
    return t;
  }
  ScreenshotTarget t;
  t.path = path;
  t.file = UniqueFd(open(path.c_str(), kWriteFlags | O_CREAT | O_EXCL, kFileMode));
  if (!t.file && errno == EEXIST) {
    // One of ours (Problem said so): replaced, if it is still the same file.
    t.file = UniqueFd(open(path.c_str(), kWriteFlags));
    struct stat st {};
    // The file at this name may have been swapped since Problem looked, so the opened one is
    // checked again before ftruncate empties it.
    if (t.file && (fstat(t.file.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
                   !written_.count({st.st_dev, st.st_ino})))
      return Refused(path, "it changed since the game wrote it");
    if (t.file && ftruncate(t.file.Get(), 0) != 0) return Refused(path, Reason(errno));
  }
  // Covers a failure of either open, the exclusive one or the second.
  if (!t.file) return Refused(path, Reason(errno));
  Remember(t);
  return t;
}

}  // namespace pw
