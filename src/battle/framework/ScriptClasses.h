#pragma once
// The script-visible classes of the battle framework, each a global of its own name:
// BattleConfig, Layer, Tag, PawnType, BattleRandom, PawnScript (with PawnHitFlash and
// PawnWaitDeadFlash), TurretScript, RaycastTool, RaycastHitPool and FindChildTool.
// Call before creating a Lua machine; idempotent.

namespace battle {

void RegisterFrameworkScriptClasses();

}  // namespace battle
