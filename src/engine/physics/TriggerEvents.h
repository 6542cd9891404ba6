#pragma once
// Trigger calls as events, for scripts: add it to an object with a collider and listen
// to onEnter, onStay and onExit, which carry the other collider (Physics.h says when).

#include "engine/core/Event.h"
#include "engine/reflect/Script.h"
#include "engine/scene/Component.h"

namespace engine::physics {

class Collider;

class TriggerEvents final : public Component {
  SCRIPT_CLASS(TriggerEvents)

 public:
  TriggerEvents();
  std::string_view TypeName() const override { return "TriggerEvents"; }

  Event<Collider*> onEnter;
  Event<Collider*> onStay;
  Event<Collider*> onExit;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace engine::physics
