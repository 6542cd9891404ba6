#pragma once
// An animator controller as stored in a bundle (".controller", JSON): its parameters,
// layers of states, transitions, animation events and state behaviours. Decoding reads
// and checks the whole form (docs/animator-controllers.md), so a controller that loads
// can be run by any number of animators (engine/animation/Animator.h) without surprises;
// they share its definition, which outlives the asset when the asset is unloaded.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/ControllerDefinition.h"
#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

namespace engine {

class AnimatorController final : public Asset, public std::enable_shared_from_this<AnimatorController> {
 public:
  AnimatorController(std::string path, nlohmann::json data, std::shared_ptr<const AnimatorControllerDef> definition)
      : Asset(std::move(path)), data_(std::move(data)), definition_(std::move(definition)) {}
  // A failure saying what is wrong with the form, and where.
  static Result<std::shared_ptr<AnimatorController>> FromJson(std::string path, nlohmann::json data) {
    auto definition = ParseAnimatorController(data);
    if (!definition) return definition.ToStatus();
    return std::make_shared<AnimatorController>(std::move(path), std::move(data), *std::move(definition));
  }
  std::string_view TypeName() const override { return "AnimatorController"; }

  const nlohmann::json& Data() const { return data_; }
  // Null once the asset was destroyed.
  const std::shared_ptr<const AnimatorControllerDef>& Definition() const { return definition_; }

 private:
  void ReleaseData() override {
    data_ = nlohmann::json();
    definition_.reset();
  }
  nlohmann::json data_;
  std::shared_ptr<const AnimatorControllerDef> definition_;
};

}  // namespace engine
