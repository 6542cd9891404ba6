#pragma once
// The script-visible classes of the battle's units, each a global of its own name:
// MonsterScript, MonsterAnimatorHit, MonsterAnimator, MonsterMoveEventGen,
// MonsterMeleeColliderScript, MonsterLod, IMonsterBorn with MonsterBornThrow and
// MonsterBornWalk, IMonsterMove with its kinds (MonsterMoveToDir, MonsterMoveByPath,
// MonsterMoveToTarget, MonsterJumpToDir, MonsterMoveVertical, MonsterSplitMoveToDir,
// MonsterMoveSineToDir, MonsterMoveRepulsed), the four monster state behaviours
// (registered with the animators under their names, so that controllers name them) and
// PawnPusher. Registers the battle framework's classes first. Call before creating a Lua
// machine; idempotent.

namespace battle {

void RegisterUnitsScriptClasses();

}  // namespace battle
