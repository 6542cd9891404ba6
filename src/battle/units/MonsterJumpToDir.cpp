/*
 * Moves a monster along a timed arc worked out from values fixed when the object is built: start
 * position, start time, unit direction and upward speed. Each Update asks ArcPosition for the
 * place at the time elapsed and moves the monster by what is missing to it. Nothing here tests
 * whether the time is out, so the owner has to call Stop and drop the jump then.
 */
#include "battle/units/MonsterJumpToDir.h"

#include "battle/framework/BattleConfig.h"
#include "battle/units/MonsterArc.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

// The rise and the fall each take half the time, so the upward speed is what gravity removes in
// that half. With a time of 2 and a Gravity of 10 it is 10: the top comes at 1 second and the
// start height again at 2.
MonsterJumpToDir::MonsterJumpToDir(MonsterScript& script, float time, Vector3 dir, float speed)
    : MonsterMove(script),
      _dir(engine::math::Normalized(dir)),
      _speed(speed),
      _startPosition(script.GetTransform().Position()),
      _startTime(engine::Time::Now()),
      _ySpeed(time * 0.5f * BattleConfig::Gravity) {
  HOTFIX_CTOR(script, time, dir, speed);
}

void MonsterJumpToDir::Update() {
  HOTFIX(Update);
  MonsterScript* s = _script.Get();
  engine::Transform* node = _transform.Get();
  if (!s || !node) return;
  const float t = engine::Time::Now() - _startTime;
  // Taken from the start and not from the last frame, so uneven frame times add up to no error.
  const Vector3 wanted = ArcPosition(_startPosition, _dir, _speed, _ySpeed, BattleConfig::Gravity, t);
  // Mask 0 leaves no layer to collide with.
  s->MonsterCapsuleMove(wanted - node->Position(), 0);
}

void MonsterJumpToDir::Stop() {
  HOTFIX(Stop);
  // The last Update seldom falls exactly on the end of the arc, so the height left over is cleared
  // here.
  if (engine::Transform* node = _transform.Get()) SetHeight(*node, 0.0f);
}

bool MonsterJumpToDir::CanBeRepulsed() {
  HOTFIX(CanBeRepulsed);
  return false;
}

Vector3 MonsterJumpToDir::Dir() const {
  HOTFIX(Dir);
  return _dir;
}

float MonsterJumpToDir::YSpeed() const {
  HOTFIX(YSpeed);
  return _ySpeed;
}

Vector3 MonsterJumpToDir::StartPosition() const {
  HOTFIX(StartPosition);
  return _startPosition;
}

void MonsterJumpToDir::Bind(engine::reflect::ClassBuilder<MonsterJumpToDir>& c) {
  // Scripts see IMonsterMove as the base; the C++ base MonsterMove is not named to them.
  c.Base<IMonsterMove>().Doc(
      "A jump: a ballistic arc along the ground part of the direction under BattleConfig.Gravity, back at the start "
      "height when its time is out, without collision test; Stop puts the monster at height 0.");
  c.Method("Update", &MonsterJumpToDir::Update);
  c.Method("Stop", &MonsterJumpToDir::Stop).Doc("height 0");
  c.Method("CanBeRepulsed", &MonsterJumpToDir::CanBeRepulsed).Doc("false");
  c.Property("Dir", &MonsterJumpToDir::Dir).Doc("unit direction");
  c.Property("YSpeed", &MonsterJumpToDir::YSpeed).Doc("the upward start speed: time × Gravity / 2");
  c.Property("StartPosition", &MonsterJumpToDir::StartPosition);
}

}  // namespace battle
