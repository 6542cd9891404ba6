#pragma once
// A marker for the objects of a monster's far-away stand-in: animation controllers on
// or below an object that carries it never report to a monster (see
// MonsterScript::FindOwner), even when a MonsterScript sits higher up.

#include <string_view>

#include "engine/scene/Component.h"

namespace battle {

class MonsterLod : public engine::Component {
  SCRIPT_CLASS(MonsterLod)

 public:
  MonsterLod();
  std::string_view TypeName() const override { return "MonsterLod"; }
};

}  // namespace battle
