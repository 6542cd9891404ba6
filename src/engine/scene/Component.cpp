/*
 * Carries out a component's requests by passing them to its scene object or to the current engine.
 * Name, tag and transform belong to the GameObject, so the components of one object share them,
 * and those calls need gameObject_ to be set. SetEnabled moves the component in or out of the
 * engine's live set, while sequences and delayed calls are handed over with this component as
 * their owner. Bind publishes part of this interface to scripts.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::Component() { HOTFIX_CTOR(); }

Component::~Component() = default;

Transform& Component::GetTransform() const {
  HOTFIX(GetTransform);
  return gameObject_->GetTransform();
}
const std::string& Component::Name() const {
  HOTFIX(Name);
  return gameObject_->Name();
}
void Component::SetName(std::string name) {
  HOTFIX(SetName, name);
  gameObject_->SetName(std::move(name));
}
const std::string& Component::Tag() const {
  HOTFIX(Tag);
  return gameObject_->Tag();
}
bool Component::CompareTag(std::string_view tag) const {
  HOTFIX(CompareTag, tag);
  return gameObject_->CompareTag(tag);
}

// The flag is stored in every case, but the engine is told only when the live state really
// changes. A component that is unattached, destroyed or takes no frame calls just keeps the flag.
void Component::SetEnabled(bool enabled) {
  HOTFIX(SetEnabled, enabled);
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || destroyed_ || !TakesFrameCalls()) return;
  Engine& engine = Engine::Current();
  if (enabled) {
    // Before Awake has run, or while the object is inactive, enabling only records the wish; live_
    // guards against entering the live set twice.
    if (gameObject_->ActiveInHierarchy() && awoken_ && !live_) engine.GoLive(*this);
  } else if (live_) {
    engine.LeaveLive(*this);
  }
}

SequenceHandle Component::StartCoroutine(Sequence sequence) {
  // Refused starts return an empty handle, so callers get a value either way. gameObject_ is
  // tested first because the message below must also work for an unattached component.
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroyed_) {
    Log::Errorf("a sequence could not be started because the object '{}' is inactive or destroyed",
                gameObject_ ? gameObject_->Name() : std::string("?"));
    return {};
  }
  return Engine::Current().Sequences().Start(this, std::move(sequence));
}

void Component::StopCoroutine(SequenceHandle handle) { Engine::Current().Sequences().Stop(handle); }
void Component::StopAllCoroutines() {
  HOTFIX(StopAllCoroutines);
  Engine::Current().Sequences().StopAll(*this);
}

void Component::Invoke(const std::string& method, float delay) {
  HOTFIX(Invoke, method, delay);
  // The rate of -1 sets a single call apart from a repeating one: InvokeRepeating raises negative
  // rates to 0, so it can never pass this value.
  Engine::Current().Invoke(*this, method, delay, -1.0f);
}
void Component::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  HOTFIX(InvokeRepeating, method, delay, repeatRate);
  Engine::Current().Invoke(*this, method, delay, std::max(repeatRate, 0.0f));
}
void Component::CancelInvoke() {
  HOTFIX(CancelInvoke);
  // Null stands where the named overload passes the address of its method, and so asks for all of
  // this component's pending calls.
  Engine::Current().CancelInvoke(*this, nullptr);
}
void Component::CancelInvoke(const std::string& method) {
  HOTFIX(CancelInvoke, method);
  Engine::Current().CancelInvoke(*this, &method);
}
bool Component::IsInvoking(const std::string& method) const {
  HOTFIX(IsInvoking, method);
  return Engine::Current().IsInvoking(*this, method);
}

void Component::Bind(reflect::ClassBuilder<Component>& c) {
  using reflect::TypeInfo;
  c.Namespace("Engine").Base<Object>().Doc("Behaviour attached to a scene object.");
  c.Property("gameObject", &Component::GetGameObject);
  c.Property("transform", &Component::GetTransform);
  // Script writes go through SetEnabled, so assigning the property also takes the component in or
  // out of the live set.
  c.Property("enabled", &Component::Enabled, &Component::SetEnabled);
  c.Property("isActiveAndEnabled", &Component::IsActiveAndEnabled);
  c.Property("tag", &Component::Tag);
  c.Method("CompareTag", &Component::CompareTag).Params({"tag"});
  c.Method("GetComponent", [](Component& self, const TypeInfo* type) { return FindComponent(self.GetGameObject(), *type); })
      .Params({"type"});
  // The lookup by class name throws for a name the registry does not know, so a misspelt class is
  // told apart from a component that is merely not there.
  c.Method("GetComponent", [](Component& self, std::string_view name) -> Component* {
     const TypeInfo* t = reflect::Registry::Get().Find(name);
     if (!t) throw std::runtime_error(fmt::format("no class named '{}'", name));
     return FindComponent(self.GetGameObject(), *t);
   }).Params({"typeName"});
  // An argument left out by the script reads as false, matching the default of the C++ templates.
  c.Method("GetComponentInChildren", [](Component& self, const TypeInfo* type, std::optional<bool> includeInactive) {
     return FindComponentInChildren(self.GetGameObject(), *type, includeInactive.value_or(false));
   }).Params({"type", "includeInactive"});
  c.Method("GetComponentInParent", [](Component& self, const TypeInfo* type, std::optional<bool> includeInactive) {
     return FindComponentInParent(self.GetGameObject(), *type, includeInactive.value_or(false));
   }).Params({"type", "includeInactive"});
  c.Method("StopAllCoroutines", &Component::StopAllCoroutines);
  c.Method("Invoke", &Component::Invoke).Params({"method", "delay"}).Doc("calls a named handler after `delay` game seconds");
  c.Method("InvokeRepeating", &Component::InvokeRepeating).Params({"method", "delay", "repeatRate"});
  // One script method covers both C++ overloads: with a name it cancels that handler's calls,
  // without one it cancels them all.
  c.Method("CancelInvoke", [](Component& self, std::optional<std::string> method) {
     if (method) {
       self.CancelInvoke(*method);
     } else {
       self.CancelInvoke();
     }
   }).Params({"method"});
  c.Method("IsInvoking", &Component::IsInvoking).Params({"method"});
}

}  // namespace engine
