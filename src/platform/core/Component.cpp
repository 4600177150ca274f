#include "platform/core/Component.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/SceneTree.hpp"

namespace pw {

namespace {
// Game time is a double counted from frame starts; a tiny tolerance keeps n·dt comparisons exact.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Component::~Component() = default;

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
pw::World& Component::World() const {
  return object_->World();
}
bool Component::IsLive() const {
  return object_ && object_->Live();
}

void Component::Track(Sequence sequence) {
  const auto& t = object_->Tree().Time();
  float wait = sequence.Resume();
  if (sequence.Done()) return;
  running_.push_back({std::move(sequence), t.time + wait, t.frameCount});
}

void Component::StartSequence(Sequence sequence) {
  if (!sequence.Valid()) return;
  Track(std::move(sequence));
}

void Component::StopAllSequences() {
  running_.clear();
}

void Component::RunDue(double now, int64_t frame) {
  // Index loop: a step may start new sequences on this component (appended, not due yet).
  for (size_t i = 0; i < running_.size(); ++i) {
    auto& r = running_[i];
    if (r.sequence.Done() || frame <= r.startFrame || now + kTimeEpsilon < r.wakeTime) continue;
    Sequence seq = std::move(r.sequence);
    float wait = seq.Resume();
    // The step may have destroyed this object (it stays allocated until the end of the frame).
    if (!seq.Done()) {
      running_[i].sequence = std::move(seq);
      running_[i].wakeTime = now + wait;
      running_[i].startFrame = frame;
    }
  }
  std::erase_if(running_, [](const Running& r) { return r.sequence.Done(); });
}

void Component::Repeat(const std::string& name, float firstDelay, float period) {
  const auto& t = object_->Tree().Time();
  repeating_.push_back({name, t.time + firstDelay, period, t.frameCount});
}

void Component::CancelRepeat(const std::string& name) {
  std::erase_if(repeating_, [&](const Repeating& r) { return r.name == name; });
}

void Component::RunDueRepeats(double now, int64_t frame) {
  for (size_t i = 0; i < repeating_.size(); ++i) {
    if (frame <= repeating_[i].startFrame || now + kTimeEpsilon < repeating_[i].next) continue;
    repeating_[i].next += repeating_[i].period > 0 ? repeating_[i].period : 1e30;
    std::string name = repeating_[i].name;  // the call may cancel or add repeats
    Call(name);
  }
}

bool Component::Call(const std::string& name) {
  auto it = methods_.find(name);
  if (it == methods_.end()) return false;
  auto fn = it->second;  // a copy: the method may expose or remove methods
  fn();
  return true;
}

}  // namespace pw
