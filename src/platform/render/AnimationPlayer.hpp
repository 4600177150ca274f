// AnimationPlayer: plays named clips on a chain of joints below its object. The joints are the
// descendants named root, root + "1", root + "2", … (by default "Joint", "Joint1", …), found when
// the player starts; a clip gives each joint's rotation, relative to its rest pose, as a function
// of time. One clip plays at a time; Play replaces it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class Transform;

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = true;  // a clip that does not loop plays `next` when it ends, or holds its end
  std::string next;
  // The rotation of joint `joint` (0 = the root) at `time` seconds into the clip.
  std::function<Quat(int joint, float time)> pose;
};

class AnimationPlayer final : public Component {
 public:
  std::string rootJoint = "Joint";
  std::string playOnStart;  // clip started by the start hook ("" for none)

  void AddClip(AnimationClip clip);
  bool HasClip(const std::string& name) const;
  // Starts the clip from its beginning, replacing the one playing; an unknown name stops playback
  // (with a warning) and leaves the joints where they are.
  void Play(const std::string& name);
  // The clip playing ("" when none) and how far into it.
  const std::string& Current() const { return current_ >= 0 ? clips_[current_].name : none_; }
  float ClipTime() const { return time_; }
  int JointCount() const { return static_cast<int>(joints_.size()); }

  void OnStart() override;
  void OnFrame() override;

 private:
  void BindJoints();
  void Apply();
  const AnimationClip* Playing() const { return current_ >= 0 ? &clips_[current_] : nullptr; }

  struct Joint {
    Transform* transform;
    Quat rest;
  };
  std::vector<AnimationClip> clips_;
  std::vector<Joint> joints_;
  int current_ = -1;  // index into clips_
  float time_ = 0;
  bool bound_ = false;
  const std::string none_;
};

}  // namespace pw
