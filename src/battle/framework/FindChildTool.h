#pragma once
// A depth-first search for a descendant node by name: at every level the direct children
// (or a slash path from there) come before any grandchild, and the first subtree in child
// order wins. The node searched from is never compared itself.

#include <string_view>

#include "engine/reflect/Script.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::reflect {
struct TypeInfo;
}

namespace battle {

class FindChildTool {
  SCRIPT_CLASS(FindChildTool)

 public:
  static engine::Transform* FindChild(engine::Transform* trans, std::string_view goName);

  // The same search, then the component of type T on the node found.
  template <class T>
  static T* FindChild(engine::Transform* trans, std::string_view goName) {
    engine::Transform* found = FindChild(trans, goName);
    return found ? found->GetGameObject().GetComponent<T>() : nullptr;
  }
};

}  // namespace battle
