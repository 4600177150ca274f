// SceneObject: a named, tagged node of the scene with a transform, children and components.
// Objects are created and destroyed through the World (its SceneTree); destruction happens at the
// end of the frame, and a destroyed object gets no more hooks and is found by no lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace pw {

class World;
class SceneObject;
class SceneTree;

// Position, rotation and scale relative to the parent (or the world for a root object).
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    drawn_ = false;
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    drawn_ = false;
  }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 Position() const;
  Quat Rotation() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);

  Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
  Vec3 Right() const { return Rotation() * Vec3::Right(); }
  Vec3 Up() const { return Rotation() * Vec3::Up(); }

  // Turns so that forward points at `target`, with up as close to `up` as possible.
  void LookAt(Vec3 target, Vec3 up = Vec3::Up());
  // A point given in this transform's local space, in world space.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }

  Transform* Parent() const;
  SceneObject& Object() const { return *owner_; }

  // [SECTION] the pose drawn in this frame
  // Physics moves its bodies in fixed steps; between two steps a body is drawn at a blend of
  // them, which the physics layer sets here once a frame (relative to the parent, like the local
  // pose). Everything that draws or follows what is drawn reads the Drawn… pose; game rules read
  // the pose above. Any edit of the local position or rotation drops the blend, so an object the
  // game moves (a teleport) is drawn where it was put.
  void SetDrawnLocalPose(Vec3 position, Quat rotation);
  void ClearDrawnPose() { drawn_ = false; }
  bool HasDrawnPose() const { return drawn_; }
  Vec3 DrawnLocalPosition() const { return drawn_ ? drawnPosition_ : localPosition_; }
  Quat DrawnLocalRotation() const { return drawn_ ? drawnRotation_ : localRotation_; }
  // The world pose as drawn: this object's blend and its parents'.
  Vec3 DrawnPosition() const { return DrawnTransformPoint({}); }
  Quat DrawnRotation() const;
  Vec3 DrawnTransformPoint(Vec3 local) const;

 private:
  SceneObject* owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  bool drawn_ = false;
  Vec3 drawnPosition_;
  Quat drawnRotation_;
};

class SceneObject {
 public:
  SceneObject(SceneTree& tree, uint64_t id, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;

  uint64_t Id() const { return id_; }  // creation order, never reused
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // The resource template this object was made from ("" for scene objects).
  const std::string& TemplateName() const { return template_; }

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  // Activating or deactivating calls the enable/disable hooks of the affected components.
  void SetActive(bool active);
  bool Destroyed() const { return destroyed_; }
  bool Live() const { return !destroyed_ && ActiveInHierarchy(); }

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  // Re-parents, keeping the local transform.
  void SetParent(SceneObject* parent);
  // The first child of that name, searched depth-first (inactive children included).
  SceneObject* FindChild(const std::string& name) const;

  // The world the object lives in, and the part of it that holds the objects.
  pw::World& World() const;
  SceneTree& Tree() const { return *tree_; }

  // Adds a component; its creation hook runs when the object is committed to the scene (at once
  // for an object created while the game runs, after the build for scenes and templates).
  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // The first component of kind T, or null.
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetInChildren() const {
    if (auto* t = Get<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls the method of that name on every component of this object that has one; a message
  // that none handles is an error (SceneTree::SetOnUnhandledMessage).
  void Send(const std::string& message);

 private:
  friend class SceneTree;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);

  SceneTree* tree_;
  uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string template_;
  int layer_ = 0;
  bool active_ = true;
  bool destroyed_ = false;
  bool kept_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pw
