#pragma once
// What kind of unit a pawn is (PawnScript::PawnType holds one of these). Triggers react
// only to "Player"; bullets treat a "Scene" pawn like a wall.

#include <string_view>

#include "engine/reflect/Script.h"

namespace battle {

class PawnType {
  SCRIPT_CLASS(PawnType)

 public:
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view Monster = "Monster";
  static constexpr std::string_view Wingman = "Wingman";
  static constexpr std::string_view Scene = "Scene";
};

}  // namespace battle
