#include "platform/core/Log.hpp"

namespace pw {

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
  if (file_) std::fclose(file_);
}

bool Log::OpenFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Log::Write(LogLevel level, const std::string& text) {
  lines_.push_back({level, text});
  if (echo_) std::fprintf(stderr, "purrwagon: %s: %s\n", LogLevelName(level), text.c_str());
  if (file_) {
    std::fprintf(file_, "%s: %s\n", LogLevelName(level), text.c_str());
    std::fflush(file_);
  }
  if (listener_) listener_(level, text);
}

}  // namespace pw
