/*
 * Moves a monster along a ballistic hop that is a function of elapsed time. The constructor fixes
 * the start point, start time and upward speed; each Update asks ArcPosition where the monster
 * belongs by now and moves it there. Nothing here ends the hop: the arc goes on until the caller
 * stops updating and calls Stop, which settles the height.
 */
#include "battle/units/MonsterSplitMoveToDir.h"

#include "battle/framework/BattleConfig.h"
#include "battle/units/MonsterArc.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

MonsterSplitMoveToDir::MonsterSplitMoveToDir(MonsterScript& script, float time, Vector3 dir, float speed, float y,
                                             [[maybe_unused]] int collideLayerMask)
    : MonsterMove(script),
      _dir(engine::math::Normalized(dir)),
      _speed(speed),
      _y(y),
      _startPosition(script.GetTransform().Position()),
      _startTime(engine::Time::Now()),
      _ySpeed(time * 0.5f * BattleConfig::DropItemGravity) {
  HOTFIX_CTOR(script, time, dir, speed, y, collideLayerMask);
}

void MonsterSplitMoveToDir::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  const float t = engine::Time::Now() - _startTime;
  // The target is worked out from the start, not added up frame by frame, so uneven frames cause
  // no drift, and a monster displaced in between is brought back to the arc.
  const Vector3 wanted = ArcPosition(_startPosition, _dir, _speed, _ySpeed, BattleConfig::DropItemGravity, t);
  s->MonsterCapsuleMove(wanted - node->Position(), 0);
}

void MonsterSplitMoveToDir::Stop() {
  HOTFIX(Stop);
  // Only the height is set; the monster stays where the last Update left it on the ground plane.
  if (engine::Transform* node = _transform.Get()) SetHeight(*node, _y);
}

bool MonsterSplitMoveToDir::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return false;
}

Vector3 MonsterSplitMoveToDir::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

float MonsterSplitMoveToDir::YSpeed() const {
  HOTFIX(YSpeed);
  return _ySpeed;
}

float MonsterSplitMoveToDir::FinalHeight() const {
  HOTFIX(FinalHeight);
  return _y;
}

void MonsterSplitMoveToDir::Bind(engine::reflect::ClassBuilder<MonsterSplitMoveToDir>& c) {
  c.Base<IMonsterMove>().Doc(
      "The hop of a split-off monster: the jump's arc under BattleConfig.DropItemGravity, without collision test; "
      "Stop puts the monster at its final height.");
  c.Method("Update", &MonsterSplitMoveToDir::Update);
  c.Method("Stop", &MonsterSplitMoveToDir::Stop).Doc("the final height");
  c.Method("CanBeRepulsed", &MonsterSplitMoveToDir::CanBeRepulsed).Doc("false");
  c.Property("Dir", &MonsterSplitMoveToDir::Dir).Doc("unit direction");
  c.Property("YSpeed", &MonsterSplitMoveToDir::YSpeed).Doc("the upward start speed: time × DropItemGravity / 2");
  c.Property("FinalHeight", &MonsterSplitMoveToDir::FinalHeight);
}

}  // namespace battle
