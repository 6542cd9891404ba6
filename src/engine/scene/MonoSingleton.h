#pragma once
// The base of the host's component singletons: components that live in the scene because
// they take frame calls, run sequences or receive platform messages. `T` is the derived
// component class. In the engine so that every library, the platform services' log
// included, can derive from it.
//
// `Instance` returns the held component while it is alive; else the first active `T` in
// the loaded scenes; else a new object named after `T` with a `T` on it, placed under
// the one "Boot" object (made on demand, kept across scene loads). Every `T`, however it
// came to be, is kept across scene loads and runs Init once, at its creation (Awake);
// the first one created is the one held. A derived class that overrides Awake calls
// MonoSingleton<T>::Awake first. Main thread only: there is no lock.

#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/EngineObjectExtention.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance();

  // Does nothing: reading `Instance` and calling this forces the creation at a chosen
  // moment.
  void Startup() {}
  // Dispose, forget the held instance, destroy this component's object.
  void DestroySelf();
  virtual void Dispose() {}

  std::string_view TypeName() const override { return engine::SimpleTypeName<T>(); }

 protected:
  virtual void Init() {}
  void Awake() override;

  static inline engine::Ref<T> mInstance;

 private:
  static T* FindInScene();
  static engine::GameObject& Boot();
};

template <class T>
T* MonoSingleton<T>::Instance() {
  if (!EngineObjectExtention::IsNull(mInstance)) return mInstance.Get();
  mInstance = FindInScene();
  if (EngineObjectExtention::IsNull(mInstance)) {
    engine::GameObject& go = engine::GameObject::Create(std::string(engine::SimpleTypeName<T>()));
    T& created = go.template AddComponent<T>();  // Awake, so Init, runs here
    mInstance = &created;
    go.GetTransform().SetParent(&Boot().GetTransform());
  }
  return mInstance.Get();
}

template <class T>
T* MonoSingleton<T>::FindInScene() {
  T* found = nullptr;
  engine::Engine::Current().ForEachGameObject(
      [&](engine::GameObject& go) {
        if (found || !go.ActiveInHierarchy()) return;
        T* t = go.GetComponent<T>();
        if (t && !EngineObjectExtention::IsDestroyed(t)) found = t;
      },
      /*includeInactive=*/false);
  return found;
}

template <class T>
engine::GameObject& MonoSingleton<T>::Boot() {
  engine::GameObject* boot = engine::GameObject::Find("Boot");
  if (boot && !EngineObjectExtention::IsDestroyed(boot)) return *boot;
  engine::GameObject& made = engine::GameObject::Create("Boot");
  engine::Engine::Current().KeepOnSceneLoad(made);
  return made;
}

template <class T>
void MonoSingleton<T>::Awake() {
  if (EngineObjectExtention::IsNull(mInstance)) mInstance = static_cast<T*>(this);
  engine::Engine::Current().KeepOnSceneLoad(GetGameObject());
  Init();
}

template <class T>
void MonoSingleton<T>::DestroySelf() {
  Dispose();
  mInstance.Reset();
  engine::Object::Destroy(&GetGameObject());
}

}  // namespace engine
