/*
 * Computes world poses by walking up the parent chain at every call, with nothing cached, so
 * moving a parent moves its children at once. A second set of methods does the same walk with the
 * drawn pose. Scene objects own their components but only point to their parent and children; they
 * report new components, tag changes and unhandled messages to the SceneTree, and call enable and
 * disable hooks themselves when their active flag changes.
 */
#include "platform/core/SceneObject.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/SceneTree.hpp"

namespace pw {

// [SECTION] Transform

Transform* Transform::Parent() const {
  SceneObject* p = owner_->Parent();
  return p ? &p->GetTransform() : nullptr;
}

Vec3 Transform::Position() const {
  const Transform* p = Parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
  const Transform* p = Parent();
  return p ? p->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = Parent();
  // The local position is stored in the parent's space, so the world point is converted first; the
  // setter also drops any drawn blend.
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  const Transform* p = Parent();
  // Rotation() is parent * local, so the parent's inverse has to be multiplied on the left to
  // recover the local part.
  SetLocalRotation(p ? p->Rotation().Inverse() * world : world);
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - Position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (Length(dir) < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

// Scales, rotates, then translates, and hands the result to the parent. With scale 2, no rotation
// and position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  Vec3 inParent = localRotation_ * scaled + localPosition_;
  const Transform* p = Parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

void Transform::SetDrawnLocalPose(Vec3 position, Quat rotation) {
  drawnPosition_ = position;
  drawnRotation_ = rotation;
  drawn_ = true;
}

Quat Transform::DrawnRotation() const {
  const Transform* p = Parent();
  return p ? p->DrawnRotation() * DrawnLocalRotation() : DrawnLocalRotation();
}

Vec3 Transform::DrawnTransformPoint(Vec3 local) const {
  // Scale has no drawn counterpart, so the ordinary local scale applies here too.
  Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
  Vec3 inParent = DrawnLocalRotation() * scaled + DrawnLocalPosition();
  const Transform* p = Parent();
  return p ? p->DrawnTransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse order, outermost parent first: subtract the position, rotate
// back, divide by the scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* p = Parent();
  Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  Vec3 r = localRotation_.Inverse() * (inParent - localPosition_);
  // A scale of practically zero cannot be undone; dividing by 1 instead avoids infinities.
  auto safe = [](float s) { return std::fabs(s) > 1e-12f ? s : 1.0f; };
  return {r.x / safe(localScale_.x), r.y / safe(localScale_.y), r.z / safe(localScale_.z)};
}

// [SECTION] SceneObject

SceneObject::SceneObject(SceneTree& tree, uint64_t id, std::string name)
    : tree_(&tree), id_(id), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

pw::World& SceneObject::World() const {
  return tree_->Owner();
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The tree needs the old tag to take the object out of its former group, while Tag() must
  // already return the new one.
  std::string old = std::exchange(tag_, std::move(tag));
  tree_->OnRetag(*this, old);
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  // Liveness has to be sampled before the flag changes, as PropagateActive compares the two
  // states.
  bool was = Live();
  active_ = active;
  PropagateActive(was);
}

// Calls enable or disable hooks on this object and its children when their liveness changed.
void SceneObject::PropagateActive(bool wasActive) {
  bool now = Live();
  if (now != wasActive) {
    for (auto& c : components_) {
      // Components still waiting for their creation hook get no enable or disable; Commit enables
      // them later if the object is live.
      if (!c->created_) continue;
      if (now)
        c->OnEnable();
      else
        c->OnDisable();
    }
  }
  for (auto* ch : children_) {
    // A child that is inactive itself was not live before and is not now, so its whole subtree is
    // unaffected. The others share this object's liveness, which is why wasActive is passed on
    // unchanged.
    if (!ch->active_ || ch->destroyed_) continue;
    ch->PropagateActive(wasActive);
  }
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent_ == parent) return;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto* ch : children_) {
    if (ch->name_ == name) return ch;
    if (auto* f = ch->FindChild(name)) return f;
  }
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // Set before the tree is told, because OnComponentAdded reads the owner and may run the creation
  // hook at once.
  c->object_ = this;
  components_.push_back(std::move(c));
  tree_->OnComponentAdded(*components_.back());
}

void SceneObject::Send(const std::string& message) {
  tree_->Events().Emit("message", {{"object", name_}, {"name", message}});
  // Index loop: a handler may add components to this object.
  bool handled = false;
  // The |= does not short-circuit, so later components get the message even after one has handled
  // it.
  for (size_t i = 0; i < components_.size(); ++i) handled |= components_[i]->Call(message);
  if (!handled) tree_->UnhandledMessage(*this, message);
}

}  // namespace pw
