/*
 * Moves a monster straight up or down at a speed fixed once at construction. Update steps the
 * height and compares the side of the target before and after the step to find the crossing, while
 * Stop goes to the target at once.
 */
#include "battle/units/MonsterMoveVertical.h"

#include <cmath>

#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

MonsterMoveVertical::MonsterMoveVertical(MonsterScript& script, float targetY, float time)
    : MonsterMove(script), _targetY(targetY) {
  HOTFIX_CTOR(script, targetY, time);
  // Keeps a time near zero from giving a huge or infinite speed.
  const float d = std::abs(time) < 0.01f ? 1.0f : time;
  // From height 1 to targetY 3 in 2 seconds this is 1 unit a second; from 3 down to 1 it is -1.
  _speed = (targetY - script.GetTransform().Position().y) / d;
}

void MonsterMoveVertical::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  const float y = node->Position().y;
  const float newY = y + _speed * engine::Time::DeltaTime();
  const bool below = y < _targetY;
  const bool newBelow = newY < _targetY;
  // With target 3, a step from 2.5 to 2.9 stays below and is kept; one from 2.9 to 3.3 changes
  // sides and ends on 3.
  if (below == newBelow) {
    SetHeight(*node, newY);
    return;
  }
  SetHeight(*node, _targetY);
  // Raised last, as a listener may replace this movement or retire the monster.
  s->onMoveEnd.Raise(true);
}

void MonsterMoveVertical::Stop() {
  HOTFIX(Stop);
  if (engine::Transform* node = _transform.Get()) SetHeight(*node, _targetY);
}

bool MonsterMoveVertical::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return false;
}

float MonsterMoveVertical::TargetY() const {
  HOTFIX(TargetY);
  return _targetY;
}

float MonsterMoveVertical::VerticalSpeed() const {
  HOTFIX(VerticalSpeed);
  return _speed;
}

void MonsterMoveVertical::Bind(engine::reflect::ClassBuilder<MonsterMoveVertical>& c) {
  c.Base<IMonsterMove>().Doc(
      "Rises or sinks at a constant speed to a height, set directly; onMoveEnd(true) in the frame it crosses it. "
      "Stop puts the monster on the height.");
  c.Method("Update", &MonsterMoveVertical::Update);
  c.Method("Stop", &MonsterMoveVertical::Stop).Doc("on the target height");
  c.Method("CanBeRepulsed", &MonsterMoveVertical::CanBeRepulsed).Doc("false");
  c.Property("TargetY", &MonsterMoveVertical::TargetY);
  c.Property("VerticalSpeed", &MonsterMoveVertical::VerticalSpeed).Doc("signed, units a second");
}

}  // namespace battle
