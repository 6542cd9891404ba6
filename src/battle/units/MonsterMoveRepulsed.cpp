/*
 * Pushes a monster along a fixed direction, once per Update, with a length that changes by a
 * constant factor each time. The push count and the next length are the whole progress; IsOver
 * compares the count with the configured number. Update does not ask IsOver itself, so the owner
 * must check it and stop calling.
 */
#include "battle/units/MonsterMoveRepulsed.h"

#include "battle/framework/BattleConfig.h"
#include "battle/units/MonsterScript.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"

namespace battle {

using engine::Vector3;

// The direction is made a unit vector so that distance alone sets the length of the first push.
MonsterMoveRepulsed::MonsterMoveRepulsed(MonsterScript& script, Vector3 dir, float distance, int moveLayerMask)
    : MonsterMove(script), _dir(engine::math::Normalized(dir)), _distance(distance), _moveLayerMask(moveLayerMask) {
  HOTFIX_CTOR(script, dir, distance, moveLayerMask);
}

void MonsterMoveRepulsed::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  if (!s) return;
  // Counted before the push, whose distance event may look at this knock-back.
  const float push = _distance;
  ++_moveCount;
  // From a distance of 2 and a rate of 0.5, three updates push 2, 1 and 0.5, which is 3.5 in all
  // if none is blocked.
  _distance *= BattleConfig::MoveRepulsedDisRate;
  // Neither frame time nor the monster's speed rate enters, so a push has the same length at any
  // frame rate. The result is not read: a blocked push has already been counted.
  s->MonsterCapsuleMove(push * _dir, _moveLayerMask);
}

void MonsterMoveRepulsed::Stop() { HOTFIX(Stop); }

bool MonsterMoveRepulsed::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return true;
}

bool MonsterMoveRepulsed::IsOver() const {
  HOTFIX(IsOver);
  // A configured count of 0 makes the knock-back over before its first push.
  return _moveCount >= BattleConfig::MoveRepulsedCount;
}

Vector3 MonsterMoveRepulsed::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

// After pushes of 2, 1 and 0.5 this reads 0.25, a length that is no longer due.
float MonsterMoveRepulsed::Distance() const {
  HOTFIX(Distance);
  return _distance;
}

int MonsterMoveRepulsed::MoveCount() const {
  HOTFIX(MoveCount);
  return _moveCount;
}

void MonsterMoveRepulsed::Bind(engine::reflect::ClassBuilder<MonsterMoveRepulsed>& c) {
  c.Base<IMonsterMove>().Doc(
      "A knock-back: BattleConfig.MoveRepulsedCount pushes, each MoveRepulsedDisRate times the last, against the "
      "monster's block mask; blocked pushes are lost.");
  c.Method("Update", &MonsterMoveRepulsed::Update);
  c.Method("Stop", &MonsterMoveRepulsed::Stop).Doc("nothing");
  c.Method("CanBeRepulsed", &MonsterMoveRepulsed::CanBeRepulsed).Doc("true");
  c.Method("IsOver", &MonsterMoveRepulsed::IsOver).Doc("all pushes made");
  c.Property("Dir", &MonsterMoveRepulsed::Dir);
  c.Property("Distance", &MonsterMoveRepulsed::Distance).Doc("the next push's length");
  c.Property("MoveCount", &MonsterMoveRepulsed::MoveCount).Doc("pushes made");
}

}  // namespace battle
