/*
 * Searches a transform's descendants by name, for C++ callers and for scripts, which can also ask
 * for a component on the node found.
 */
#include "battle/framework/FindChildTool.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

engine::Transform* FindChildTool::FindChild(engine::Transform* trans, std::string_view goName) {
  HOTFIX_STATIC(FindChild, trans, goName);
  if (!trans) return nullptr;
  if (engine::Transform* direct = trans->Find(goName)) return direct;
  // Subtrees are searched one after another, so a deep match under the first child beats a
  // shallower one under the second.
  for (engine::Transform* child : trans->Children()) {
    if (engine::Transform* found = FindChild(child, goName)) return found;
  }
  return nullptr;
}

void FindChildTool::Bind(engine::reflect::ClassBuilder<FindChildTool>& c) {
  c.Doc(
      "A depth-first search for a descendant by name (or slash path): at every level the direct children before any "
      "grandchild, the first subtree in child order winning; the node searched from is never compared.");
  c.Static("FindChild", [](engine::Transform* trans, std::string_view goName) { return FindChild(trans, goName); })
      .Params({"trans", "goName"})
      .Doc("the node found, or nil");
  // The search ends at the first node of that name, even if a later namesake has the component. A
  // null type gives nil.
  c.Static("FindChild", [](engine::Transform* trans, std::string_view goName, const engine::reflect::TypeInfo* type) {
     engine::Transform* found = FindChild(trans, goName);
     return found && type ? engine::FindComponent(found->GetGameObject(), *type) : nullptr;
   }).Params({"trans", "goName", "type"})
      .Doc("the component of this class on the node found, or nil");
}

}  // namespace battle
