/*
 * Works out a throw once, in the constructor, and then derives the monster's place from the time
 * since the start, so uneven frames do not bend the arc. Constructing it already moves the monster
 * and starts the clock, so it has to be made at the moment the flight begins. Each Update moves
 * the monster by the difference to the wanted point, and the step that falls below height 0
 * reports the end to MonsterScript.
 */
#include "battle/units/MonsterBornThrow.h"

#include <cmath>

#include "battle/framework/BattleConfig.h"
#include "battle/units/MonsterAnimator.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

MonsterBornThrow::MonsterBornThrow(MonsterScript& script, Vector3 fromPos, Vector3 toPos)
    : _script(script), _transform(script.GetTransform()), _fromPos(fromPos), _toPos(toPos) {
  HOTFIX_CTOR(script, fromPos, toPos);
  const float dx = toPos.x - fromPos.x, dz = toPos.z - fromPos.z;
  const float across = std::sqrt(dx * dx + dz * dz);
  const float g = BattleConfig::MonsterBornGravity;
  const float speed = BattleConfig::MonsterBornThrowSpeed;
  // Height does not count here: 10 units across at a speed of 5 take 2 seconds, however high the
  // landing point is.
  _flightTime = speed > 0 ? across / speed : 0.0f;
  // Without a flight across there is no time to reach the landing height in: the
  // monster is let go from where it starts (no upward speed), rather than flying off on
  // an arc of infinite speed.
  const float t = _flightTime;
  // The height formula in Update solved for the upward speed. Rising by 1 in 2 seconds under a
  // gravity of 10 needs (1 + 20) / 2 = 10.5, and 10.5 × 2 - 20 gives the 1 back.
  _ySpeed = t > 0 ? (toPos.y - fromPos.y + g * t * t / 2) / t : 0.0f;
  // Two points nearly above each other give a zero direction instead of a division by almost 0.
  _hDir = across > engine::math::kNormalizeEpsilon ? Vector3(dx, 0.0f, dz) / across : Vector3(0.0f);
  _startTime = engine::Time::Now();
  script.GetTransform().SetPosition(fromPos);
  if (MonsterAnimator* anim = script.Anim()) anim->Born(t);
}

void MonsterBornThrow::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  const float t = engine::Time::Now() - _startTime;
  const float g = BattleConfig::MonsterBornGravity;
  const float along = t * BattleConfig::MonsterBornThrowSpeed;
  const float y = _fromPos.y + _ySpeed * t - g * t * t / 2;
  // Measured against height 0, not the landing point's height, so for a landing point at 1 the
  // flight lasts somewhat longer than the flight time. Exactly 0 is still flight, so a start on
  // the ground does not end at once.
  const bool landed = y < 0;
  const Vector3 wanted = landed ? _toPos : Vector3(_fromPos.x + along * _hDir.x, y, _fromPos.z + along * _hDir.z);
  // Taken from where the monster stands now, so a shift since the last step is made good instead
  // of carried along.
  s->MonsterCapsuleMove(wanted - node->Position(), 0);
  // The move's distance event may have retired the monster or started another birth.
  if (landed && _script.Get() && s->CurrentBorn().get() == this) s->BornOver();
}

float MonsterBornThrow::FlightTime() const {
  HOTFIX(FlightTime);
  return _flightTime;
}

float MonsterBornThrow::YSpeed() const {
  HOTFIX(YSpeed);
  return _ySpeed;
}

void MonsterBornThrow::Bind(engine::reflect::ClassBuilder<MonsterBornThrow>& c) {
  c.Base<IMonsterBorn>().Doc(
      "Birth by throw: an arc at BattleConfig.MonsterBornThrowSpeed across the ground under "
      "BattleConfig.MonsterBornGravity; over when its height drops below 0, on the landing point.");
  c.Method("Update", &MonsterBornThrow::Update);
  c.Property("FlightTime", &MonsterBornThrow::FlightTime)
      .Doc("seconds across the ground, given to the animator's Born");
  c.Property("YSpeed", &MonsterBornThrow::YSpeed).Doc("the initial upward speed");
}

}  // namespace battle
