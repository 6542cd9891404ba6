/*
 * Turns a built-in JSON template into live objects, and finds an object by stepping down a path of
 * child names. Instantiate resolves the url to a file and hands it to LoadBuiltinTemplate, which
 * reads, parses, validates and instantiates it; a failure on the way comes back as a null pointer.
 * Find is independent of that path: it reads no files and walks the transform tree.
 */
#include "core/SceneObjectTool.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/scene/EngineObjectExtention.h"
#include "engine/scene/Transform.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BuiltinResources.h"
#include "services/Logger.h"

using services::Logger;

namespace core {

namespace {

// Makes the object tree of the template file `file` (the JSON form of engine/assets/
// ObjectTemplate.h); nothing, with a logged reason, when the file is unreadable or not a
// template.
engine::GameObject* LoadBuiltinTemplate(const std::filesystem::path& file) {
  engine::Result<std::string> text = engine::ReadWholeFile(file);
  if (!text) {
    Logger::LogError("SceneObjectTool: cannot read the built-in template {0}", file.string());
    return nullptr;
  }
  // With exceptions off, malformed text gives a discarded value instead of a throw, so that is
  // tested before Validate gets to see the tree.
  nlohmann::json tree = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  engine::Status valid = tree.is_discarded() ? engine::Status::Fail("not valid JSON") : engine::ObjectTemplate::Validate(tree);
  if (!valid) {
    Logger::LogError("SceneObjectTool: the built-in template {0} is not a template: {1}", file.string(), valid.Error());
    return nullptr;
  }
  engine::ObjectTemplate objectTemplate(file.string(), std::move(tree));
  return engine::Instantiate(objectTemplate);
}

}  // namespace

engine::GameObject* SceneObjectTool::Instantiate(std::string_view url) {
  HOTFIX_STATIC(Instantiate, url);
  std::optional<std::filesystem::path> file = engine::BuiltinResources::Locate(url);
  if (!file) return nullptr;
  engine::GameObject* copy = LoadBuiltinTemplate(*file);
  // KeepOnSceneLoad below takes a reference, so a null copy has to leave here.
  if (!copy) return nullptr;
  engine::Engine::Current().KeepOnSceneLoad(*copy);
  return copy;
}

engine::GameObject* SceneObjectTool::Find(engine::Ref<engine::GameObject> parent, std::string_view url) {
  HOTFIX_STATIC(Find, parent, url);
  if (engine::EngineObjectExtention::IsNull(parent)) return nullptr;
  engine::Transform* node = &parent->GetTransform();
  size_t start = 0;
  while (true) {
    size_t slash = url.find('/', start);
    // For "a/b" the first pass takes "a" and moves start to 2; the second finds no further slash
    // and takes "b" to the end. An empty url or a trailing slash produces an empty name, which is
    // looked up like the others.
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

}  // namespace core
