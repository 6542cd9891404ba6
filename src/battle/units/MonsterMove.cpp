/*
 * Gives the movement kinds their common ground: references to the monster and its transform, two
 * helpers for height and facing, and the interface's script binding.
 */
#include "battle/framework/BattleConfig.h"
#include "battle/units/IMonsterMove.h"
#include "battle/units/MonsterScript.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace battle {

MonsterMove::MonsterMove(MonsterScript& script) : _script(script), _transform(script.GetTransform()) {}

// Position is read and written as a whole, so x and z are carried over unchanged.
void MonsterMove::SetHeight(engine::Transform& node, float y) {
  engine::Vector3 p = node.Position();
  p.y = y;
  node.SetPosition(p);
}

// Starts a turn that takes MonsterLookAtTime; the point's height counts, so callers wanting a
// level turn pass the node's own.
void MonsterMove::TurnTowards(engine::Transform& node, engine::Vector3 point) {
  engine::Tween::LookAt(node, point, BattleConfig::MonsterLookAtTime);
}

void IMonsterMove::Bind(engine::reflect::ClassBuilder<IMonsterMove>& c) {
  c.Doc(
      "A monster's movement kind: Update steps one frame, Stop ends it when its time is out, CanBeRepulsed tells "
      "whether a knock-back may start meanwhile.");
  // Virtual calls, so a script holding the interface reaches the actual kind.
  c.Method("Update", [](IMonsterMove& move) { move.Update(); }).Doc("one frame");
  c.Method("Stop", [](IMonsterMove& move) { move.Stop(); }).Doc("the end of its time");
  c.Method("CanBeRepulsed", [](IMonsterMove& move) { return move.CanBeRepulsed(); });
}

}  // namespace battle
