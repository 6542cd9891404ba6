#pragma once
// A monster's birth motion: how it enters the field, one step per frame from the
// monster's own step until it calls MonsterScript::BornOver. Two kinds: thrown in on an
// arc (MonsterBornThrow) and walking in (MonsterBornWalk).

#include "engine/reflect/Script.h"

namespace battle {

class IMonsterBorn {
  SCRIPT_CLASS(IMonsterBorn)

 public:
  virtual ~IMonsterBorn() = default;
  virtual void Update() = 0;
};

}  // namespace battle
