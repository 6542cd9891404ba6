/*
 * Makes the destroyed-aware null test callable from scripts as a static method that forwards to
 * the C++ check.
 */
#include "engine/scene/EngineObjectExtention.h"

#include "engine/reflect/ClassBuilder.h"

namespace engine {

void EngineObjectExtention::Bind(engine::reflect::ClassBuilder<EngineObjectExtention>& c) {
  c.Doc("The destroyed-aware null test of engine objects.");
  // The lambda settles on the Ref<Object> form, since IsNull is also a template and its bare name
  // would be ambiguous.
  c.Static("IsNull", [](engine::Ref<engine::Object> o) { return EngineObjectExtention::IsNull(o); })
      .Params({"o"})
      .Doc("true for nil and for an object whose destruction was asked for (its own or an ancestor's)");
}

}  // namespace engine
