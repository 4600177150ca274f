#include "platform/core/Log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pw {

namespace {

// Opens `path` for appending without following a link, and only when it is a regular file:
// a pipe or a device would block or swallow the log. -1 with `why` set otherwise.
int OpenForAppend(const std::string& path, std::string* why, long* bytes) {
  int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // ENXIO: a pipe nobody reads (or a device), which O_NONBLOCK turned away.
    *why = errno == ELOOP   ? "it is a symbolic link"
           : errno == ENXIO ? "it is not a regular file"
                            : std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = "it is not a regular file";
    return -1;
  }
  fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);  // writes wait for the disk again
  *bytes = static_cast<long>(st.st_size);
  return fd;
}

std::string Numbered(const std::string& path, int n) {
  return n == 0 ? path : path + "." + std::to_string(n);
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

Log::Log() = default;

Log::~Log() {
  CloseFile();
}

void Log::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  path_ = path;
  fileError_.clear();
  std::string why;
  int fd = OpenForAppend(path, &why, &fileBytes_);
  if (fd >= 0 && !(file_ = fdopen(fd, "a"))) {
    why = std::strerror(errno);
    close(fd);
  }
  if (!file_) {
    fileError_ = "cannot write the log file " + path + ": " + why;
    return false;
  }
  if (fileBytes_ >= kMaxFileBytes) Rotate();
  return file_ != nullptr;
}

// The oldest file goes, the others move up one number, and a new file is begun. Renaming moves
// links and their names, never what they point to.
void Log::Rotate() {
  CloseFile();
  std::remove(Numbered(path_, kKeptFiles - 1).c_str());
  for (int n = kKeptFiles - 1; n > 0; --n)
    std::rename(Numbered(path_, n - 1).c_str(), Numbered(path_, n).c_str());
  std::string why;
  int fd = OpenForAppend(path_, &why, &fileBytes_);
  if (fd >= 0 && !(file_ = fdopen(fd, "a"))) close(fd);
  if (!file_) {
    fileError_ = "cannot write the log file " + path_ + ": " + why;
    Warning(fileError_ + "; logging to the terminal only");
  }
}

void Log::Write(LogLevel level, const std::string& text) {
  if (lines_.size() == kKeptLines) lines_.pop_front();
  lines_.push_back({level, text});
  if (echo_) std::fprintf(stderr, "purrwagon: %s: %s\n", LogLevelName(level), text.c_str());
  if (file_) WriteToFile(level, text);
  if (listener_) listener_(level, text);
}

void Log::WriteToFile(LogLevel level, const std::string& text) {
  std::string line = std::string(LogLevelName(level)) + ": " + text;
  const auto max = static_cast<size_t>(kMaxFileBytes);
  if (line.size() >= max) line = line.substr(0, max - 4) + "...";  // never more than a file
  line += '\n';
  if (fileBytes_ > 0 && fileBytes_ + static_cast<long>(line.size()) > kMaxFileBytes) Rotate();
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
  fileBytes_ += static_cast<long>(line.size());
}

}  // namespace pw
