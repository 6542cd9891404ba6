#pragma once
// An animator controller as stored in a bundle: its parameters, states and transitions as
// data (JSON). The animation layer reads it to run animators.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class AnimatorController final : public Asset {
 public:
  AnimatorController(std::string path, nlohmann::json data)
      : Asset(std::move(path)), data_(std::move(data)) {}
  std::string_view TypeName() const override { return "AnimatorController"; }

  const nlohmann::json& Data() const { return data_; }

 private:
  void ReleaseData() override { data_ = nlohmann::json(); }
  nlohmann::json data_;
};

}  // namespace engine
