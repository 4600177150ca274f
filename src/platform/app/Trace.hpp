// The per-frame trace (the automation contract): one JSON object per line, written straight into
// a buffer as the frame is read and out to the file many lines at a time. The file always ends
// with a whole line; the buffer goes out at Close, and when a fatal signal ends the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/CrashReport.hpp"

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
// Appends the record of one frame, after World::Frame has run it, as one line (without its '\n').
void AppendFrameRecord(const FrameStart& start, const World& world, std::string& out);

class TraceWriter {
 public:
  // Batched: a write to the file when the buffer is full. EveryLine: each line goes out at once
  // (for a reader that follows the file while the game runs).
  enum class Flush { Batched, EveryLine };

  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // "-" writes to standard output. Returns false (and leaves Error()) when it cannot open.
  bool Open(const std::string& path, Flush flush = Flush::Batched);
  bool IsOpen() const { return fd_ >= 0; }
  // Adds the frame's line; false (and leaves Error()) when a write to the file fails.
  bool Write(const FrameStart& start, const World& world);
  // Writes out what is buffered and closes; false (and leaves Error()) when the last of the
  // trace did not reach the file.
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  bool Append(const std::string& line);
  bool Drain();
  bool WriteOut(const char* data, size_t size);

  int fd_ = -1;
  bool ownsFd_ = false;
  Flush flush_ = Flush::Batched;
  std::unique_ptr<char[]> buffer_;
  std::atomic<size_t> buffered_{0};  // whole lines only: what a crash writes out
  CrashTail tail_;
  std::string line_;  // the line being written, reused
  std::string path_;
  std::string error_;
};

}  // namespace pw
