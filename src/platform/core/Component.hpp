// Component: the one base class of every behaviour. The engine calls its hooks in the frame
// order of FrameLoop::Frame; a component reaches the engine only through World().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Sequence.hpp"

namespace pw {

class World;
class SceneObject;
class Transform;
class Gui;
class Collider;
struct Contact;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // [SECTION] hooks (all optional)
  virtual void OnCreate() {}  // once, when the object is created (all fields already set)
  virtual void OnStart() {}   // once, before the first frame hook
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnGui(Gui&) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}

  // [SECTION] how the engine treats it
  // While the game is paused (World::SetGamePaused) only components that answer true get their
  // frame and late-frame hooks (a pause screen); every component keeps its GUI hook.
  virtual bool RunsWhilePaused() const { return false; }
  // GUI hooks run in ascending order of this, in creation order within one value: a screen
  // that must cover the rest of the GUI draws after it with a higher value.
  virtual int GuiOrder() const { return 0; }

  // [SECTION] where it lives
  SceneObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  pw::World& World() const;
  bool Started() const { return started_; }
  // Active in the hierarchy and not destroyed: the engine calls its hooks.
  bool IsLive() const;

  // [SECTION] sequences, repeating calls and named methods
  // Starts a new sequence; its first step runs before this returns.
  void StartSequence(Sequence sequence);
  void StopAllSequences();
  // Calls the exposed method `name` after firstDelay seconds, then every period seconds.
  void Repeat(const std::string& name, float firstDelay, float period);
  void CancelRepeat(const std::string& name);
  // True and called when this component exposes a method of that name (named messages).
  bool Call(const std::string& name);
  bool HasMethod(const std::string& name) const { return methods_.count(name) != 0; }

 protected:
  // Makes a method callable by name (messages, repeating calls, on-screen buttons).
  void Expose(const std::string& name, std::function<void()> method) {
    methods_[name] = std::move(method);
  }

 private:
  friend class SceneTree;
  friend class SceneObject;
  struct Running {
    Sequence sequence;
    double wakeTime = 0;
    int64_t startFrame = 0;
  };
  struct Repeating {
    std::string name;
    double next = 0;
    float period = 0;
    int64_t startFrame = 0;
  };
  // Resumes the sequences and repeating calls that are due at this frame.
  void RunDue(double now, int64_t frame);
  void RunDueRepeats(double now, int64_t frame);
  void Track(Sequence sequence);

  SceneObject* object_ = nullptr;
  bool created_ = false;
  bool started_ = false;
  std::vector<Running> running_;
  std::vector<Repeating> repeating_;
  std::map<std::string, std::function<void()>> methods_;
};

}  // namespace pw
