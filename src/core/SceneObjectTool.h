#pragma once
// Loading objects from the built-in resources (templates that ship with the executable,
// not the asset bundles) and finding objects by a path of child names.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/GameObject.h"

namespace core {

class SceneObjectTool {
  SCRIPT_CLASS(SceneObjectTool)

 public:
  // A copy of the built-in template at `url`, kept across scene loads; nothing when the
  // template or the copy is missing.
  static engine::GameObject* Instantiate(std::string_view url);
  // Walks from `parent` one direct child per "/"-separated name; nothing for an absent
  // or destroyed parent or a missing step.
  static engine::GameObject* Find(engine::Ref<engine::GameObject> parent, std::string_view url);
};

}  // namespace core
