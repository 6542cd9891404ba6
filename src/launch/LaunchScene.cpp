/*
 * Parses the embedded JSON scene when the engine builds it and turns each valid root into an
 * object template that is instantiated at once.
 */
#include "launch/LaunchScene.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"

namespace launch {

namespace {

// The scene's root objects, in the object-template form.
constexpr std::string_view kFirstScene = R"([
  { "name": "UIRoot", "layer": 5,
    "components": [ { "type": "Engine.RectTransform" } ],
    "children": [
      { "name": "LaunchLayer", "layer": 5,
        "components": [
          { "type": "Engine.RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1] } },
          { "type": "Engine.Canvas", "fields": { "sortingOrder": 100 } },
          { "type": "Engine.CanvasScaler", "fields": { "referenceResolution": [750, 1334] } } ] } ] },
  { "name": "GameLaunch", "components": [ { "type": "GameLaunch" } ] }
])";

}  // namespace

void RegisterLaunchScene(engine::Engine& engine) {
  engine.RegisterScene(std::string(kFirstSceneName), [](engine::Scene&) {
    const nlohmann::json roots = nlohmann::json::parse(kFirstScene);
    // Array order is creation order: UIRoot comes before GameLaunch, so the launch layer already
    // exists when the component that puts its views there is made.
    for (const nlohmann::json& root : roots) {
      // A malformed root is logged and skipped, and the roots after it are still made.
      if (engine::Status valid = engine::ObjectTemplate::Validate(root); !valid) {
        engine::Log::Errorf("the first scene's object {} is malformed: {}", root.value("name", "?"), valid.Error());
        continue;
      }
      engine::ObjectTemplate objectTemplate("FirstScene/" + root["name"].get<std::string>(), root);
      engine::Instantiate(objectTemplate);
    }
  });
}

}  // namespace launch
