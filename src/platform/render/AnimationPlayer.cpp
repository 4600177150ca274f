/*
 * Advances the current clip's time each frame, settles what follows at its end, then sets the
 * joints' local rotations from it. Play and the frame hook share the clip index and time that
 * Apply reads. Joints are bound before the first pose is written, since their rest rotations are
 * captured then.
 */
#include "platform/render/AnimationPlayer.hpp"

#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/world/World.hpp"

namespace pw {

void AnimationPlayer::AddClip(AnimationClip clip) {
  for (auto& c : clips_)
    if (c.name == clip.name) {
      // Replacing in place keeps current_ valid; a playing clip continues at the same time.
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

bool AnimationPlayer::HasClip(const std::string& name) const {
  for (const auto& c : clips_)
    if (c.name == name) return true;
  return false;
}

void AnimationPlayer::Play(const std::string& name) {
  BindJoints();
  current_ = -1;
  time_ = 0;
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) current_ = static_cast<int>(i);
  if (current_ < 0) {
    World().Log().Warning("AnimationPlayer on " + Object().Name() + ": no clip named " + name);
    return;
  }
  Apply();
}

void AnimationPlayer::OnStart() {
  BindJoints();
  if (!playOnStart.empty()) Play(playOnStart);
}

void AnimationPlayer::OnFrame() {
  const AnimationClip* clip = Playing();
  if (!clip) return;
  time_ += World().DeltaTime();
  if (time_ >= clip->length) {
    if (clip->loop && clip->length > 0) {
      // Keeps the overshoot: length 1 and time 2.3 resume at 0.3.
      time_ = std::fmod(time_, clip->length);
    } else if (!clip->next.empty()) {
      const float over = time_ - clip->length;
      Play(std::string(clip->next));  // a copy: Play may replace what clip points at
      // Play zeroed the time; restoring the overshoot keeps chained clips in step.
      time_ = over;
    } else {
      time_ = clip->length;
    }
  }
  Apply();
}

void AnimationPlayer::BindJoints() {
  if (bound_) return;
  bound_ = true;
  for (int i = 0;; ++i) {
    SceneObject* j = Object().FindChild(i == 0 ? rootJoint : rootJoint + std::to_string(i));
    // The first missing number ends the chain.
    if (!j) break;
    joints_.push_back({&j->GetTransform(), j->GetTransform().LocalRotation()});
  }
}

void AnimationPlayer::Apply() {
  const AnimationClip* clip = Playing();
  if (!clip || !clip->pose) return;
  for (size_t i = 0; i < joints_.size(); ++i) {
    Joint& j = joints_[i];
    // Starts from rest each time, so rotations never accumulate.
    j.transform->SetLocalRotation(j.rest * clip->pose(static_cast<int>(i), time_));
  }
}

}  // namespace pw
