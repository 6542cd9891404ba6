#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the
// parent/children links. World values are computed from the parent chain and cached
// until the chain changes.

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

// Hears when the world pose of a watched transform may have changed (its own local values
// or an ancestor's): once after each time the pose was read, not on every change, so that
// a watcher that reads the pose when it catches up pays nothing for further moves. One
// watcher per transform (the collision world's, for the transforms of colliders).
class TransformWatcher {
 public:
  virtual void OnPoseChanged(uint32_t cookie) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform final : public Component {
  SCRIPT_CLASS(Transform)

 public:
  Transform();
  std::string_view TypeName() const override { return "Transform"; }

  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Vector3 LocalPosition() const {
    HOTFIX(LocalPosition);
    return localPosition_;
  }
  void SetLocalPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Quaternion LocalRotation() const {
    HOTFIX(LocalRotation);
    return localRotation_;
  }
  void SetLocalRotation(Quaternion q);
  Vector3 EulerAngles() const {
    HOTFIX(EulerAngles);
    return math::EulerAngles(Rotation());
  }
  void SetEulerAngles(Vector3 e) {
    HOTFIX(SetEulerAngles, e);
    SetRotation(math::Euler(e));
  }
  Vector3 LocalEulerAngles() const {
    HOTFIX(LocalEulerAngles);
    return math::EulerAngles(localRotation_);
  }
  void SetLocalEulerAngles(Vector3 e) {
    HOTFIX(SetLocalEulerAngles, e);
    SetLocalRotation(math::Euler(e));
  }
  Vector3 LocalScale() const {
    HOTFIX(LocalScale);
    return localScale_;
  }
  void SetLocalScale(Vector3 s);
  // World scale as the product of the local scales up the chain.
  Vector3 LossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 Forward() const {
    HOTFIX(Forward);
    return Rotation() * math::kForward;
  }
  Vector3 Right() const {
    HOTFIX(Right);
    return Rotation() * math::kRight;
  }
  Vector3 Up() const {
    HOTFIX(Up);
    return Rotation() * math::kUp;
  }
  void SetForward(Vector3 f) {
    HOTFIX(SetForward, f);
    SetRotation(math::LookRotation(f));
  }

  Transform* Parent() const {
    HOTFIX(Parent);
    return parent_;
  }
  // Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
  // Refuses (returns false) to make an object its own ancestor.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  int ChildCount() const {
    HOTFIX(ChildCount);
    return int(children_.size());
  }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  // A direct child by name, or a descendant by slash-separated path ("a/b/c");
  // inactive children are found too.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() {
    HOTFIX(SetAsFirstSibling);
    SetSiblingIndex(0);
  }
  void SetAsLastSibling() {
    HOTFIX(SetAsLastSibling);
    SetSiblingIndex(1 << 30);
  }
  bool IsChildOf(const Transform& ancestor) const;

  void LookAt(Vector3 worldPosition, Vector3 worldUp = math::kUp);
  void LookAt(const Transform& target, Vector3 worldUp = math::kUp) {
    HOTFIX(LookAt, target, worldUp);
    LookAt(target.Position(), worldUp);
  }
  void Translate(Vector3 translation, Space relativeTo = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const {
    HOTFIX(TransformDirection, d);
    return Rotation() * d;
  }
  Vector3 InverseTransformDirection(Vector3 d) const {
    HOTFIX(InverseTransformDirection, d);
    return glm::inverse(Rotation()) * d;
  }
  Vector3 TransformVector(Vector3 v) const;
  const Matrix4x4& LocalToWorldMatrix() const;
  Matrix4x4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

  // Changes whenever the world pose of this transform may have changed (its own or an
  // ancestor's local values). Lets observers such as the collision world resync cheaply.
  uint64_t PoseVersion() const { return poseVersion_; }
  // The watcher and the cookie it is told (null: none).
  void SetWatcher(TransformWatcher* watcher, uint32_t cookie) {
    watcher_ = watcher;
    watchCookie_ = cookie;
  }
  TransformWatcher* Watcher() const { return watcher_; }
  uint32_t WatchCookie() const { return watchCookie_; }

 protected:
  bool TakesFrameCalls() const override { return false; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void Recompute() const;
  void DetachFromParent();

  Vector3 localPosition_{0.0f};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 localToWorld_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint64_t poseVersion_ = 1;
  TransformWatcher* watcher_ = nullptr;
  uint32_t watchCookie_ = 0;
};

}  // namespace engine
