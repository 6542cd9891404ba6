/*
 * Keeps each object's local pose as the source of truth and its world pose as a cache filled on
 * demand. Setters turn world values into local ones, store them and call MarkDirty, which
 * invalidates the subtree; readers go through Recompute, which refreshes stale ancestors first.
 * The hierarchy methods keep the parent link, the parent's child list and the scene's root list in
 * step. SetParent joins both halves: it relinks, restores the world pose if asked, and then
 * updates the active state.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Transform::MarkDirty() {
  // A dirty transform's descendants are dirty too, so the walk can stop here.
  if (dirty_) return;
  dirty_ = true;
  // Counts changes from clean to dirty, not single writes: two SetLocalPosition calls with no read
  // of the world pose between them raise it once. The watcher is told at the same moments.
  ++poseVersion_;
  if (watcher_) watcher_->OnPoseChanged(watchCookie_);
  for (Transform* c : children_) c->MarkDirty();
}

// The recursion ends at the first clean ancestor, which is enough because a clean transform has no
// dirty one above it. Const, since it only fills caches.
void Transform::Recompute() const {
  if (!dirty_) return;
  Matrix4x4 local = math::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    // Must precede the two lines below, which read the parent's cached fields directly.
    parent_->Recompute();
    localToWorld_ = parent_->localToWorld_ * local;
    // Rotation is composed apart from the matrix so that scale does not mix into it, and
    // normalised so that rounding errors do not build up along a deep chain.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
  Recompute();
  return localToWorld_;
}

Vector3 Transform::Position() const {
  HOTFIX(Position);
  Recompute();
  // In glm's column-major layout, column 3 holds the translation.
  return Vector3(localToWorld_[3]);
}

// Stores the point as seen from the parent. With an unrotated, unscaled parent at (10, 0, 0), a
// world position of (12, 0, 0) becomes the local position (2, 0, 0).
void Transform::SetPosition(Vector3 p) {
  HOTFIX(SetPosition, p);
  localPosition_ = parent_ ? Vector3(glm::inverse(parent_->LocalToWorldMatrix()) * Vector4(p, 1.0f)) : p;
  MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  HOTFIX(SetLocalPosition, p);
  localPosition_ = p;
  MarkDirty();
}

Quaternion Transform::Rotation() const {
  HOTFIX(Rotation);
  Recompute();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  HOTFIX(SetRotation, q);
  // World rotation is parent * local, so the parent's inverse has to stand on the left.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
  HOTFIX(SetLocalRotation, q);
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  HOTFIX(SetLocalScale, s);
  localScale_ = s;
  MarkDirty();
}

// Multiplies the local scales per component, so a parent of (2, 1, 1) and a local (3, 1, 1) give
// (6, 1, 1). Rotations between the levels are ignored, so under a rotated, unevenly scaled parent
// this only approximates the real stretch.
Vector3 Transform::LossyScale() const {
  HOTFIX(LossyScale);
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

// The order is free: each setter converts through the parent alone, not through this transform's
// other values.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  HOTFIX(SetPositionAndRotation, p, q);
  SetPosition(p);
  SetRotation(q);
}

Transform& Transform::Root() {
  HOTFIX(Root);
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  HOTFIX(GetChild, index);
  return index >= 0 && index < int(children_.size()) ? children_[size_t(index)] : nullptr;
}

// Takes one path part per pass: "A/B" looks for "A" among the children, then for "B" below it. The
// first child of a matching name is followed without going back to a sibling of the same name.
// Inactive objects match too. An empty part, as in "", "A/" or "A//B", gives null.
Transform* Transform::Find(std::string_view path) const {
  HOTFIX(Find, path);
  const Transform* node = this;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return nullptr;
    const Transform* next = nullptr;
    for (Transform* c : node->children_) {
      if (c->GetGameObject().Name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    node = next;
    if (slash == std::string_view::npos) return const_cast<Transform*>(node);
    start = slash + 1;
  }
}

int Transform::GetSiblingIndex() const {
  HOTFIX(GetSiblingIndex);
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
  }
  // A root has no parent list to search, so its place among the scene's root objects is used, or 0
  // if it is not listed.
  const auto& roots = GetGameObject().GetScene().RootObjects();
  for (size_t i = 0; i < roots.size(); ++i) {
    if (&roots[i]->GetTransform() == this) return int(i);
  }
  return 0;
}

// Removes first and clamps against the shortened list, so the index is the final position. In [A,
// B, C], moving A to 2 leaves [B, C] and inserts at 2, giving [B, C, A]. Negative values mean
// first, values past the end mean last. Order does not affect poses, so nothing is marked dirty.
void Transform::SetSiblingIndex(int index) {
  HOTFIX(SetSiblingIndex, index);
  if (!parent_) {
    auto& roots = GetGameObject().GetScene().roots_;
    auto it = std::find(roots.begin(), roots.end(), &GetGameObject());
    if (it == roots.end()) return;
    GameObject* self = *it;
    roots.erase(it);
    index = std::clamp(index, 0, int(roots.size()));
    roots.insert(roots.begin() + index, self);
    return;
  }
  auto& siblings = parent_->children_;
  // Relies on the rule that a transform with a parent is listed in that parent's children_.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  index = std::clamp(index, 0, int(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// A transform counts as a child of itself, which SetParent needs in order to refuse
// self-parenting.
bool Transform::IsChildOf(const Transform& ancestor) const {
  HOTFIX(IsChildOf, ancestor);
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Leaves the transform neither a child nor a listed root and its cached pose untouched; in
// SetParent the steps that follow complete the move.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
  }
}

// Returns false, changing nothing, if the new parent lies in this transform's own subtree, since
// that would form a cycle. Without worldPositionStays the local values are kept, so the world pose
// may jump.
bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  HOTFIX(SetParent, parent, worldPositionStays);
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) return false;
  GameObject& go = GetGameObject();
  Vector3 worldPos{0.0f}, worldScale{1.0f};
  Quaternion worldRot{1, 0, 0, 0};
  // The world pose has to be read before the links change, as it is computed through the old
  // parent.
  if (worldPositionStays) {
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  // Also taken before unlinking, because GetScene climbs to the root. A child that becomes a root
  // thus stays in the scene it was in.
  Scene& scene = go.GetScene();
  Engine& engine = Engine::Current();
  if (parent_) {
    DetachFromParent();
  } else {
    engine.RemoveRoot(go);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    engine.AddRoot(go, scene);
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vector3(glm::inverse(parent_->LocalToWorldMatrix()) * Vector4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      Vector3 ps = parent_->LossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3. Under a parent scale of 0 no local
      // value can restore the world scale, so the world value is stored instead of dividing by
      // zero.
      auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
      localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  dirty_ = false;  // force the walk below to reach every descendant
  MarkDirty();
  // Comes last so that handlers run by an activation change see the new parent and pose.
  go.UpdateActiveInHierarchy();
  return true;
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
  HOTFIX(LookAt, worldPosition, worldUp);
  Vector3 dir = worldPosition - Position();
  // A target at the transform's own position gives no direction, so the rotation is left alone.
  if (glm::length(dir) <= math::kNormalizeEpsilon) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

// In Self space the step is turned by the world rotation but not scaled: (0, 0, 1) moves one world
// unit even on an object of scale 2.
void Transform::Translate(Vector3 t, Space relativeTo) {
  HOTFIX(Translate, t, relativeTo);
  SetPosition(Position() + (relativeTo == Space::Self ? Rotation() * t : t));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
  HOTFIX(Rotate, eulerDegrees, relativeTo);
  Quaternion q = math::Euler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the other branch multiplies the
    // world rotation on the left and so turns about the world's axes.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  HOTFIX(Rotate, axis, degrees, relativeTo);
  Quaternion q = math::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * Rotation());
  }
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  HOTFIX(TransformPoint, p);
  return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f));
}
// Inverts the matrix on each call, which adds up when many points are converted.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  HOTFIX(InverseTransformPoint, p);
  return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(p, 1.0f));
}
Vector3 Transform::TransformVector(Vector3 v) const {
  HOTFIX(TransformVector, v);
  // A w of 0 drops the translation, while rotation and scale still apply.
  return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f));
}

Transform::Transform() { HOTFIX_CTOR(); }

// Default arguments are lost through member pointers, so the shorter overloads are lambdas that
// let the header fill them in. The static_casts choose between overloads of one name.
void Transform::Bind(reflect::ClassBuilder<Transform>& c) {
  c.Namespace("Engine").Base<Component>().Doc("Position, rotation and scale of a scene object, and its parent and children.");
  c.Property("position", &Transform::Position, &Transform::SetPosition);
  c.Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition);
  c.Property("rotation", &Transform::Rotation, &Transform::SetRotation);
  c.Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation);
  c.Property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles);
  c.Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
  c.Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
  c.Property("lossyScale", &Transform::LossyScale);
  c.Property("forward", &Transform::Forward, &Transform::SetForward);
  c.Property("right", &Transform::Right);
  c.Property("up", &Transform::Up);
  // The setter drops SetParent's result, so assigning a descendant leaves the parent unchanged
  // without an error; the SetParent method returns false instead.
  c.Property("parent", &Transform::Parent, [](Transform& t, Transform* parent) { t.SetParent(parent); });
  c.Property("root", &Transform::Root);
  c.Property("childCount", &Transform::ChildCount);
  c.Method("SetParent", &Transform::SetParent).Params({"parent", "worldPositionStays"});
  c.Method("SetParent", [](Transform& t, Transform* parent) { return t.SetParent(parent); }).Params({"parent"});
  c.Method("GetChild", &Transform::GetChild).Params({"index"});
  c.Method("Find", &Transform::Find).Params({"path"}).Doc("a child by name, or a descendant by slash path");
  c.Method("GetSiblingIndex", &Transform::GetSiblingIndex);
  c.Method("SetSiblingIndex", &Transform::SetSiblingIndex).Params({"index"});
  c.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
  c.Method("SetAsLastSibling", &Transform::SetAsLastSibling);
  c.Method("IsChildOf", &Transform::IsChildOf).Params({"ancestor"});
  c.Method("SetPositionAndRotation", &Transform::SetPositionAndRotation).Params({"position", "rotation"});
  c.Method("LookAt", [](Transform& t, Vector3 p) { t.LookAt(p); }).Params({"worldPosition"});
  c.Method("LookAt", static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt)).Params({"worldPosition", "worldUp"});
  c.Method("LookAt", [](Transform& t, const Transform& target) { t.LookAt(target); }).Params({"target"});
  c.Method("LookAt", static_cast<void (Transform::*)(const Transform&, Vector3)>(&Transform::LookAt)).Params({"target", "worldUp"});
  c.Method("Translate", [](Transform& t, Vector3 v) { t.Translate(v); }).Params({"translation"});
  c.Method("Translate", &Transform::Translate).Params({"translation", "relativeTo"});
  c.Method("Rotate", [](Transform& t, Vector3 e) { t.Rotate(e); }).Params({"eulerAngles"});
  c.Method("Rotate", static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate)).Params({"eulerAngles", "relativeTo"});
  c.Method("Rotate", [](Transform& t, Vector3 axis, float degrees) { t.Rotate(axis, degrees); }).Params({"axis", "angle"});
  c.Method("Rotate", static_cast<void (Transform::*)(Vector3, float, Space)>(&Transform::Rotate))
      .Params({"axis", "angle", "relativeTo"});
  c.Method("TransformPoint", &Transform::TransformPoint).Params({"position"});
  c.Method("InverseTransformPoint", &Transform::InverseTransformPoint).Params({"position"});
  c.Method("TransformDirection", &Transform::TransformDirection).Params({"direction"});
  c.Method("InverseTransformDirection", &Transform::InverseTransformDirection).Params({"direction"});
  c.Method("TransformVector", &Transform::TransformVector).Params({"vector"});
}

}  // namespace engine
