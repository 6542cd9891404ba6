#pragma once
// A diagnostic aid: when created, lists every renderer on its object and below it
// (inactive ones included) on the console, "<object> <renderer> <type>", and moves each
// renderer's own material instance to the render queue 8000 (drawn after everything).

#include <string_view>

#include "engine/scene/Component.h"

namespace core {

class GetRenders : public engine::Component {
  SCRIPT_CLASS(GetRenders)

 public:
  GetRenders();
  std::string_view TypeName() const override { return "GetRenders"; }
  static constexpr int kRenderQueue = 8000;
  void Awake() override;
};

}  // namespace core
