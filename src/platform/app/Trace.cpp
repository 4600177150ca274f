#include "platform/app/Trace.hpp"

#include <cerrno>
#include <cstring>

#include "platform/core/UserText.hpp"
#include "platform/world/World.hpp"

namespace pw {

namespace {

const char* kTracedTags[] = {"Player", "Goodball", "Badball"};

// The car is looked up whether or not it is active: the trace shows it hidden, too.
const SceneObject* FindCar(const World& world) {
  for (const auto& o : world.Objects())
    if (!o->Destroyed() && o->Name() == "purrwagon_root") return o.get();
  return nullptr;
}

Json CarRecord(const World& world) {
  const SceneObject* car = FindCar(world);
  if (!car) return {};
  const Transform& t = car->GetTransform();
  Json j = Json::MakeObject();
  j.Set("active", car->ActiveInHierarchy());
  j.Set("position", t.Position());
  j.Set("drawn", t.DrawnPosition());  // between the last two physics steps
  j.Set("velocity", world.VelocityOf(*car));
  j.Set("forward", t.Forward());
  j.Set("up", t.Up());
  return j;
}

}  // namespace

FrameStart CaptureFrameStart(const World& world, float dt) {
  FrameStart s;
  s.frame = world.Time().frameCount;
  s.t = world.Time().time;
  s.dt = dt;
  s.sceneIndex = world.ActiveSceneIndex();
  s.sceneName = world.ActiveSceneName();
  return s;
}

Json FrameRecord(const FrameStart& start, World& world) {
  Json r = Json::MakeObject();
  r.Set("frame", static_cast<long long>(start.frame));
  r.Set("t", static_cast<float>(start.t));
  r.Set("dt", start.dt);
  Json scene = Json::MakeObject();
  scene.Set("index", start.sceneIndex);
  scene.Set("name", start.sceneName);
  r.Set("scene", scene);
  r.Set("screen", Json(Json::Array{world.ScreenWidth(), world.ScreenHeight()}));
  r.Set("state", world.StateSnapshot());
  Json tags = Json::MakeObject();
  for (const char* tag : kTracedTags) tags.Set(tag, world.CountWithTag(tag));
  r.Set("tags", tags);
  r.Set("car", CarRecord(world));
  Json gui = Json::MakeArray();
  for (const auto& cmd : world.LastGui().DrawList()) gui.Push(cmd.ToJson());
  r.Set("gui", gui);
  r.Set("events", Json(Json::Array(world.Events().Events())));
  return r;
}

TraceWriter::~TraceWriter() {
  Close();
}

bool TraceWriter::Open(const std::string& path) {
  if (path == "-") {
    file_ = stdout;
    ownsFile_ = false;
    return true;
  }
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error_ = Printable(path) + ": cannot write the trace (" + std::strerror(errno) + ")";
    return false;
  }
  ownsFile_ = true;
  return true;
}

bool TraceWriter::Write(const Json& record) {
  if (!file_) return false;
  line_.clear();
  record.DumpTo(line_);
  line_ += '\n';
  if (std::fwrite(line_.data(), 1, line_.size(), file_) == line_.size() && std::fflush(file_) == 0)
    return true;
  error_ = (path_.empty() ? std::string("standard output") : Printable(path_)) +
           ": cannot write the trace (" + std::strerror(errno) + ")";
  return false;
}

bool TraceWriter::Close() {
  if (!file_) return error_.empty();
  const bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  const int why = errno;
  const bool closed = !ownsFile_ || std::fclose(file_) == 0;
  file_ = nullptr;
  if ((!ok || !closed) && error_.empty())
    error_ = (path_.empty() ? std::string("standard output") : Printable(path_)) +
             ": cannot write the trace (" + std::strerror(ok ? errno : why) + ")";
  return ok && closed;
}

}  // namespace pw
