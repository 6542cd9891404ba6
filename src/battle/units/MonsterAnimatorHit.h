#pragma once
// What a monster's attack animation reports at its hit moment: the muzzles to fire from,
// as PawnScript::GetMuzzle indices, −1 for an empty slot. A copy.

#include "engine/reflect/Script.h"

namespace battle {

struct MonsterAnimatorHit {
  SCRIPT_VALUE(MonsterAnimatorHit)

  int MuzzleIndex = -1;
  int MuzzleIndex1 = -1;
  int MuzzleIndex2 = -1;
  int MuzzleIndex3 = -1;
  int MuzzleIndex4 = -1;
  int MuzzleIndex5 = -1;
};

}  // namespace battle
