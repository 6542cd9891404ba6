#pragma once
// The script surface that every component singleton shares, bound by each derived class
// (the generic base itself has no script class of its own): `T.Instance`, and on the
// instance `Startup()`, `DestroySelf()` and `Dispose()`, with Engine.Component as its
// base. Header-only, like MonoSingleton; included only by the files that bind.

#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

template <class T>
void BindMonoSingleton(engine::reflect::ClassBuilder<T>& c) {
  c.template Base<engine::Component>();
  c.StaticProperty("Instance", [] { return T::Instance(); }).Doc("the singleton, found or created under \"Boot\"");
  c.Method("Startup", [](T& self) { self.Startup(); }).Doc("does nothing: reading Instance first creates the singleton");
  c.Method("DestroySelf", [](T& self) { self.DestroySelf(); }).Doc("Dispose, forget the instance, destroy its object");
  c.Method("Dispose", [](T& self) { self.Dispose(); });
}

}  // namespace engine
