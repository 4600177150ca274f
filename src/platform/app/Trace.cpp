/*
 * Turns each frame into one line of JSON and sends it to a file or standard output. A FrameStart
 * is captured before the frame runs and joined with the world's state afterwards, so one record
 * covers both sides of the frame. In batched mode the lines collect in a buffer that the crash
 * hook can also reach, which is why its atomic count must cover whole lines. A failed write leaves
 * an error that Close reports again.
 */
#include "platform/app/Trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/JsonWriter.hpp"
#include "platform/core/UserText.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

// Lines are gathered up to this size before a write; a longer line goes out on its own.
constexpr size_t kBufferBytes = 256 << 10;

// The traced root is looked up whether or not it is active: the trace shows it hidden, too.
const SceneObject* FindRoot(const World& world) {
  const std::string& name = world.TracedSubject().root;
  if (name.empty()) return nullptr;
  for (const auto& o : world.Objects())
    if (!o->Destroyed() && o->Name() == name) return o.get();
  return nullptr;
}

// Writes null when no live object has the traced name, so the key before it still gets a value and
// the JSON stays valid.
void WriteRoot(JsonWriter& w, const World& world) {
  const SceneObject* root = FindRoot(world);
  if (!root) {
    w.Null();
    return;
  }
  const Transform& t = root->GetTransform();
  w.BeginObject()
      .Field("active", root->ActiveInHierarchy())
      .Field("position", t.Position())
      .Field("drawn", t.DrawnPosition())  // between the last two physics steps
      .Field("velocity", world.VelocityOf(*root))
      .Field("forward", t.Forward())
      .Field("up", t.Up())
      .EndObject();
}

}  // namespace

FrameStart CaptureFrameStart(const World& world, float dt) {
  FrameStart s;
  s.frame = world.Time().frameCount;
  s.t = world.Time().time;
  s.dt = dt;
  s.sceneIndex = world.ActiveSceneIndex();
  // Copied by value, because the frame about to run may change the active scene before the record
  // is written.
  s.sceneName = world.ActiveSceneName();
  return s;
}

void AppendFrameRecord(const FrameStart& start, const World& world, std::string& out) {
  JsonWriter w(out);
  w.BeginObject()
      .Field("frame", start.frame)
      .Field("t", static_cast<float>(start.t))
      .Field("dt", start.dt);
  w.Key("scene").BeginObject().Field("index", start.sceneIndex).Field("name", start.sceneName);
  w.EndObject();
  w.Key("screen").BeginArray().Value(world.ScreenWidth()).Value(world.ScreenHeight()).EndArray();
  w.Field("state", world.StateSnapshot());
  w.Key("tags").BeginObject();
  for (const std::string& tag : world.TracedSubject().countedTags)
    w.Field(tag, world.CountWithTag(tag));
  w.EndObject();
  w.Key("car");
  WriteRoot(w, world);
  w.Key("gui").BeginArray();
  for (const DrawCmd& cmd : world.LastGui().DrawList()) cmd.WriteJson(w);
  w.EndArray();
  w.Key("events").BeginArray();
  for (const Json& e : world.Events().Events()) w.Value(e);
  w.EndArray().EndObject();
}

TraceWriter::~TraceWriter() {
  Close();
}

bool TraceWriter::Open(const std::string& path, Flush flush) {
  flush_ = flush;
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
  } else {
    path_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      error_ = Printable(path) + ": cannot write the trace (" + std::strerror(errno) + ")";
      return false;
    }
    ownsFd_ = true;
  }
  // The crash hook keeps a pointer to tail_, which in turn points at the buffer and its count, so
  // all three must stay in place until Close withdraws the hook.
  if (flush_ == Flush::Batched) {
    buffer_ = std::make_unique<char[]>(kBufferBytes);
    tail_ = {fd_, buffer_.get(), &buffered_};
    WriteOnCrash(&tail_);
  }
  return true;
}

bool TraceWriter::Write(const FrameStart& start, const World& world) {
  if (fd_ < 0) return false;
  line_.clear();
  AppendFrameRecord(start, world, line_);
  line_ += '\n';
  return Append(line_);
}

bool TraceWriter::Append(const std::string& line) {
  if (flush_ == Flush::EveryLine) return WriteOut(line.data(), line.size());
  const size_t used = buffered_.load();
  // With 262,000 bytes used, a 500-byte line would pass the limit of 262,144, so the buffer is
  // written out first and the line then starts an empty one.
  if (used + line.size() > kBufferBytes) {
    if (!Drain()) return false;
    // The earlier lines are already out at this point, so writing directly keeps the order.
    if (line.size() > kBufferBytes) return WriteOut(line.data(), line.size());
  }
  // Read again, since the drain above sets the count back to zero.
  const size_t at = buffered_.load();
  std::memcpy(buffer_.get() + at, line.data(), line.size());
  buffered_ = at + line.size();  // only now is the line part of what a crash writes out
  return true;
}

bool TraceWriter::Drain() {
  const size_t used = buffered_.load();
  if (used == 0) return true;
  const bool ok = WriteOut(buffer_.get(), used);
  buffered_ = 0;
  return ok;
}

bool TraceWriter::WriteOut(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A return of zero sets no errno, so it is reported as a full disk instead of with a stale
    // code.
    if (n <= 0) {
      error_ = (path_.empty() ? std::string("standard output") : Printable(path_)) +
               ": cannot write the trace (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
      return false;
    }
    // One call may accept only part of the data; the loop carries on with the remainder.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TraceWriter::Close() {
  if (fd_ < 0) return error_.empty();
  // After an earlier error the buffer is dropped, so no later lines follow a gap in the trace.
  bool ok = error_.empty() && Drain();
  // Withdrawn before the descriptor is closed, or a later crash could write into whatever file had
  // reused its number.
  if (buffer_) WriteOnCrash(nullptr);
  if (ownsFd_ && ::close(fd_) != 0 && ok) {
    error_ = Printable(path_) + ": cannot write the trace (" + std::strerror(errno) + ")";
    ok = false;
  }
  fd_ = -1;
  return ok;
}

}  // namespace pw
