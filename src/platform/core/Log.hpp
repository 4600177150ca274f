// The engine log: information, warnings and errors, to stderr, to purrwagon.log and to the trace.
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>

namespace pw {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

class Log {
 public:
  // The file is rotated before it grows past kMaxFileBytes: purrwagon.log.1 holds the one
  // before, up to purrwagon.log.2 (kKeptFiles files in all).
  static constexpr long kMaxFileBytes = 1024L * 1024;
  static constexpr int kKeptFiles = 3;

  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(const std::string& text) { Write(LogLevel::Info, text); }
  void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  void Error(const std::string& text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, const std::string& text);

  // Also append every line to this file (the data directory's purrwagon.log). A symbolic link
  // or anything but a regular file is refused, never followed. Returns false when the file
  // cannot be used (FileError says why); the log then goes on without it.
  bool OpenFile(const std::string& path);
  // The log file's descriptor, -1 without one: a crash report writes to it without allocating.
  int FileDescriptor() const { return file_ ? fileno(file_) : -1; }
  // Why the last OpenFile failed: "cannot write the log file PATH: it is a symbolic link".
  const std::string& FileError() const { return fileError_; }
  // Echo lines to stderr (on by default; tests turn it off).
  void SetEcho(bool echo) { echo_ = echo; }
  // Called for every line after it is written (the trace records them as events).
  using Listener = std::function<void(LogLevel, const std::string&)>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  struct Line {
    LogLevel level;
    std::string text;
  };
  // The newest kKeptLines lines, for tests; a long run keeps no more than that in memory.
  static constexpr size_t kKeptLines = 4096;
  const std::deque<Line>& Lines() const { return lines_; }

 private:
  void WriteToFile(LogLevel level, const std::string& text);
  void Rotate();
  void CloseFile();

  std::FILE* file_ = nullptr;
  std::string path_;
  long fileBytes_ = 0;
  std::string fileError_;
  bool echo_ = true;
  Listener listener_;
  std::deque<Line> lines_;
};

}  // namespace pw
