#pragma once
// The destroyed-aware null test of engine objects: an object whose destruction was asked
// for (its own, or its scene object's or an ancestor's) reads as absent at once, not only
// when it is freed at the end of the frame. The component singletons' base tests with it,
// so that a replaced IsNull reaches them too; the scripts find it among the core
// utilities, whose list registers it.

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

class EngineObjectExtention {
  SCRIPT_CLASS(EngineObjectExtention)

 public:
  // True when `o` is absent or refers to an engine object that has been destroyed. The
  // template form for other classes goes through this one and its check, so that a
  // replacement of IsNull sees every call whatever the class.
  static bool IsNull(const engine::Ref<engine::Object>& o) {
    HOTFIX_STATIC(IsNull, o);
    return IsDestroyed(o.Get());
  }
  template <class T>
  static bool IsNull(const engine::Ref<T>& o) {
    return IsNull(engine::Ref<engine::Object>(o));
  }
  // For a pointer that is known to be live or destroying (never a freed one).
  static bool IsDestroyed(const engine::Object* o) {
    HOTFIX_STATIC(IsDestroyed, o);
    if (!o || o->IsDestroying()) return true;
    const engine::GameObject* go = dynamic_cast<const engine::GameObject*>(o);
    if (!go) {
      auto* c = dynamic_cast<const engine::Component*>(o);
      if (!c) return false;
      go = &c->GetGameObject();
    }
    for (const engine::Transform* t = &go->GetTransform(); t; t = t->Parent()) {
      if (t->GetGameObject().IsDestroying()) return true;
    }
    return false;
  }
};

}  // namespace engine
