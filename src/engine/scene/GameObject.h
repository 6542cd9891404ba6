#pragma once
// A scene object: a name, a tag, a layer, active flags, its Transform and its components.
// The engine owns every scene object; everyone else holds Ref<GameObject> or uses a
// pointer only for the current call.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/scene/Component.h"

namespace engine::reflect {
struct TypeInfo;
}  // namespace engine::reflect

namespace engine {

enum class PrimitiveType;

class Scene;

class GameObject final : public Object {
  SCRIPT_CLASS(GameObject)

 public:
  // Creates an object in the active scene of the current engine.
  static GameObject& Create(std::string name = "GameObject");
  // An object named after the primitive kind ("Cube") with that primitive's mesh, a mesh
  // renderer of the engine's default material (Standard, white, shared by every
  // primitive) and a collider of the mesh's shape: a box for a cube, a plane (10 x 10, no
  // thickness) and a quad; a sphere; a capsule for a capsule and a cylinder (render/Primitives.cpp).
  static GameObject& CreatePrimitive(PrimitiveType type);
  // Finds an active object by name, or by slash path from a root ("UIRoot/LaunchLayer").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;
  std::string_view TypeName() const override { return "GameObject"; }

  Transform& GetTransform() const {
    HOTFIX(GetTransform);
    return *transform_;
  }
  Scene& GetScene() const;

  const std::string& Tag() const {
    HOTFIX(Tag);
    return tag_;
  }
  void SetTag(std::string tag) {
    HOTFIX(SetTag, tag);
    tag_ = std::move(tag);
  }
  bool CompareTag(std::string_view tag) const {
    HOTFIX(CompareTag, tag);
    return tag_ == tag;
  }
  int Layer() const {
    HOTFIX(Layer);
    return layer_;
  }
  void SetLayer(int layer);

  bool ActiveSelf() const {
    HOTFIX(ActiveSelf);
    return activeSelf_;
  }
  bool ActiveInHierarchy() const {
    HOTFIX(ActiveInHierarchy);
    return activeInHierarchy_;
  }
  void SetActive(bool active);

  template <class T, class... Args>
    requires std::is_base_of_v<Component, T>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // Adds an already constructed component (used by templates and scripts).
  Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(FirstInChildren(&MatchOf<T>, includeInactive));
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    CollectInChildren(
        &MatchOf<T>, includeInactive, [](void* list, void* found) { static_cast<std::vector<T*>*>(list)->push_back(static_cast<T*>(found)); },
        &out);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return static_cast<T*>(FirstInParent(&MatchOf<T>, includeInactive));
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Calls the handler named `method` on every component that has one; false when none has.
  bool SendMessage(std::string_view method, const std::string& arg = {});

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  Transform* AttachTransform();
  // The lookups through the hierarchy, out of line so that this header needs no
  // Transform: `match` gives the component as the caller's type, or null.
  using ComponentMatch = void* (*)(Component& component);
  template <class T>
  static void* MatchOf(Component& component) {
    return const_cast<void*>(static_cast<const void*>(dynamic_cast<T*>(&component)));
  }
  void* FirstOwn(ComponentMatch match) const;
  void* FirstInChildren(ComponentMatch match, bool includeInactive) const;
  void CollectInChildren(ComponentMatch match, bool includeInactive, void (*add)(void* list, void* found), void* list) const;
  void* FirstInParent(ComponentMatch match, bool includeInactive) const;
  Component& Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy();

  std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots; children take their root's
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyingNow_ = false;
  int32_t storeIndex_ = -1;
};

// Lookups by registered class (for scripts and templates): the first component not being
// destroyed whose class is `type` or derives from it.
Component* FindComponent(const GameObject& go, const reflect::TypeInfo& type);
Component* FindComponentInChildren(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive);
Component* FindComponentInParent(const GameObject& go, const reflect::TypeInfo& type, bool includeInactive);

inline GameObject& Component::GetGameObject() const {
  HOTFIX(GetGameObject);
  return *gameObject_;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
