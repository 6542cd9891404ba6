#pragma once
// A component: behaviour attached to a scene object. The engine calls, in this order:
// Awake when it is added to an active object (or when its object first becomes active),
// OnEnable when it goes live (enabled and active in hierarchy), Start once before its
// first frame update, then Update / LateUpdate every frame and FixedUpdate every fixed
// step while live, OnDisable when it stops being live, OnDestroy when it is destroyed.
// Components added during a frame get Start at the next frame's start pass and no frame
// calls before it. Live components on a camera's object hear OnPreRender before that
// camera renders and OnPostRender after it.

//
// Light on purpose (every component header includes it): what it only names is declared
// here, so starting sequences needs engine/core/Sequence.h and a table of named handlers
// engine/core/NamedCalls.h.

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/hotfix/Hotfix.h"

namespace engine::physics {
class Collider;
}

namespace engine {

class RenderTexture;

class GameObject;
class Transform;
class Engine;
class NamedCalls;
class Sequence;
struct SequenceHandle;

class Component : public Object {
  SCRIPT_CLASS(Component)

 public:
  Component();
  ~Component() override;

  GameObject& GetGameObject() const;  // inline, in GameObject.h
  Transform& GetTransform() const;
  const std::string& Name() const override;
  void SetName(std::string name) override;
  std::string_view TypeName() const override { return "Component"; }

  bool Enabled() const {
    HOTFIX(Enabled);
    return enabled_;
  }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const {
    HOTFIX(IsActiveAndEnabled);
    return live_;
  }

  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Sequences owned by this component; they stop when it is destroyed or its object
  // is deactivated. Starting one on an inactive object logs an error and gives null.
  SequenceHandle StartCoroutine(Sequence sequence);
  void StopCoroutine(SequenceHandle handle);
  void StopAllCoroutines();

  // Delayed and repeating calls of this component's named handlers (game time).
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  // The named handlers of this component type (see NamedCalls).
  virtual const NamedCalls* Calls() const { return nullptr; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Trigger calls (see engine/physics/Physics.h): every component on both objects of a
  // pair of colliders, one of them a trigger, hears of the other collider.
  virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
  virtual void OnTriggerStay(physics::Collider& /*other*/) {}
  virtual void OnTriggerExit(physics::Collider& /*other*/) {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  // An image effect on a camera's object: it says so with HasRenderImage, and then the
  // camera draws into a temporary target and hands it to OnRenderImage, which draws it
  // into `destination` (Graphics::Blit); a null destination is where the camera draws.
  // Several effects on one camera chain in component order. Called only when frames are
  // drawn (a renderer is attached).
  virtual bool HasRenderImage() const { return false; }
  virtual void OnRenderImage(RenderTexture* /*source*/, RenderTexture* /*destination*/) {}

 protected:
  // Transforms are never disabled or live.
  virtual bool TakesFrameCalls() const { return true; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class SequenceScheduler;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  bool startQueued_ = false;
  int32_t liveIndex_ = -1;
  int32_t sequenceCount_ = 0;
};

}  // namespace engine
