// The per-frame trace: one JSON object per line, flushed as it goes (the automation contract).
#pragma once

#include <cstdio>
#include <string>

#include "platform/core/Json.hpp"

namespace pw {

class World;

// What the trace reports about the frame that is about to run.
struct FrameStart {
  int64_t frame = 0;
  double t = 0;
  float dt = 0;
  int sceneIndex = 0;
  std::string sceneName;
};

FrameStart CaptureFrameStart(const World& world, float dt);
// The whole record of one frame, after World::Frame has run it.
Json FrameRecord(const FrameStart& start, World& world);

class TraceWriter {
 public:
  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  // "-" writes to standard output. Returns false (and leaves error()) when it cannot open.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends one line and flushes it; false (and leaves Error()) when the write fails.
  bool Write(const Json& record);
  // Flushes and closes; false (and leaves Error()) when the last of the trace did not reach it.
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string line_;
  std::string path_;
  std::string error_;
};

}  // namespace pw
