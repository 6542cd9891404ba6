#include "core/SceneObjectTool.h"

#include <filesystem>

#include "core/EngineObjectExtention.h"
#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/storage/BuiltinResources.h"

namespace {

// Makes the object tree of the template file `file`.
// Object templates (JSON object trees instantiated through the component field
// registry) are not built yet: until they are, no template can be made and this gives
// nothing. The template loader replaces this body.
engine::GameObject* LoadBuiltinTemplate(const std::filesystem::path& file) {
  (void)file;
  return nullptr;
}

}  // namespace

engine::GameObject* SceneObjectTool::Instantiate(std::string_view url) {
  HOTFIX_STATIC(Instantiate, url);
  std::optional<std::filesystem::path> file = engine::BuiltinResources::Locate(url);
  if (!file) return nullptr;
  engine::GameObject* copy = LoadBuiltinTemplate(*file);
  if (!copy) return nullptr;
  engine::Engine::Current().KeepOnSceneLoad(*copy);
  return copy;
}

engine::GameObject* SceneObjectTool::Find(engine::Ref<engine::GameObject> parent, std::string_view url) {
  HOTFIX_STATIC(Find, parent, url);
  if (EngineObjectExtention::IsNull(parent)) return nullptr;
  engine::Transform* node = &parent->GetTransform();
  size_t start = 0;
  while (true) {
    size_t slash = url.find('/', start);
    std::string_view name = url.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    node = node->Find(name);
    if (!node) return nullptr;
    if (slash == std::string_view::npos) return &node->GetGameObject();
    start = slash + 1;
  }
}

void SceneObjectTool::Bind(engine::reflect::ClassBuilder<SceneObjectTool>& c) {
  c.Doc("Objects from the built-in resources, and lookups by a path of child names.");
  c.Static("Instantiate", &SceneObjectTool::Instantiate)
      .Params({"url"})
      .Doc("a copy of the built-in template at `url`, kept across scene loads; nil when there is none");
  c.Static("Find", &SceneObjectTool::Find)
      .Params({"parent", "url"})
      .Doc("walks from `parent` one direct child per \"/\"-separated name; nil for an absent parent or a missing step");
}
