#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }
void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }
const std::string& Component::Tag() const { return gameObject_->Tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || destroyed_ || !TakesFrameCalls()) return;
  Engine& engine = Engine::Current();
  if (enabled) {
    if (gameObject_->ActiveInHierarchy() && awoken_ && !live_) engine.GoLive(*this);
  } else if (live_) {
    engine.LeaveLive(*this);
  }
}

SequenceHandle Component::StartCoroutine(Sequence sequence) {
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroyed_) {
    Log::Errorf("a sequence could not be started because the object '{}' is inactive or destroyed",
                gameObject_ ? gameObject_->Name() : std::string("?"));
    return {};
  }
  return Engine::Current().Sequences().Start(this, std::move(sequence));
}

void Component::StopCoroutine(SequenceHandle handle) { Engine::Current().Sequences().Stop(handle); }
void Component::StopAllCoroutines() { Engine::Current().Sequences().StopAll(*this); }

void Component::Invoke(const std::string& method, float delay) { Engine::Current().Invoke(*this, method, delay, -1.0f); }
void Component::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  Engine::Current().Invoke(*this, method, delay, std::max(repeatRate, 0.0f));
}
void Component::CancelInvoke() { Engine::Current().CancelInvoke(*this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::Current().CancelInvoke(*this, &method); }
bool Component::IsInvoking(const std::string& method) const { return Engine::Current().IsInvoking(*this, method); }

}  // namespace engine
