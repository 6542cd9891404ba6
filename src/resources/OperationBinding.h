#pragma once
// The script surface that the three pooled operation classes share: their own IsDone,
// Progress, Update and Dispose (each checks its class's slots) and Sequence. The pool's
// Get and Recycle stay with the manager: an object taken or recycled by a script would be
// handed out twice. A second Dispose from a script is refused with an error for the same
// reason. Included by their .cpp files only.

#include <stdexcept>

#include "engine/reflect/ClassBuilder.h"
#include "resources/ScriptHandles.h"

namespace AssetBundles {

template <class T, class B>
void BindOperation(engine::reflect::ClassBuilder<T>& c) {
  c.template Base<B>().Namespace("AssetBundles");
  c.Method("Update", &T::Update).Doc("advances by one frame (the manager does this)");
  c.Method("IsDone", &T::IsDone);
  c.Method("Progress", &T::Progress).Doc("0..1; 1 once done");
  c.Method("Dispose", [](T& self) {
     if (self.IsPooled()) throw std::runtime_error("the operation was disposed already; dispose each one once");
     self.Dispose();
   }).Doc("clears the operation and returns it to its pool; once per operation");
  c.ReadOnlyField("Sequence", &T::Sequence).Doc("the object's number in its pool, from 1, kept for life");
  c.StaticProperty("sequence", [] { return T::sequence; }).Doc("objects made so far");
}

}  // namespace AssetBundles
