/*
 * Drops a bullet from above a point. The constructor moves the node overhead and sets the time of
 * release, Update does nothing until then and afterwards adds one step per frame, and Pass can
 * send the bullet elsewhere at once.
 */
#include "battle/weapons/BulletFlyDrop.h"

#include "battle/framework/BattleConfig.h"
#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

BulletFlyDrop::BulletFlyDrop(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param),
      _startPosition(param.TargetPosition + Vector3(0.0f, BattleConfig::BulletDropInitY, 0.0f)),
      _targetPosition(param.TargetPosition),
      _startTime(engine::Time::Now() + param.FlyParam1) {
  HOTFIX_CTOR(script, param);
  engine::Transform& node = script.GetTransform();
  node.SetPosition(_startPosition);
  // Replaces the direction in this flight's own copy of the parameters; Update falls along it.
  _param.Direction = Vector3(0.0f, -1.0f, 0.0f);
  // Needs the new position set above, as the facing is taken from there down to the target.
  node.LookAt(_targetPosition);
}

void BulletFlyDrop::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  if (engine::Time::Now() < _startTime) return;
  engine::Transform& node = s->GetTransform();
  Vector3 next = node.Position() + _param.Speed * engine::Time::DeltaTime() * _param.Direction;
  // For a target at height 0, a node at 0.3 falling 0.4 in a frame would reach -0.1, so it lands
  // and is put at 0.
  const bool landed = next.y < _targetPosition.y;
  if (landed) next.y = 0;
  node.SetPosition(next);
  if (landed) {
    s->InvokeHit(nullptr, next, kLandingNormal, 0, 0);
    if (Live()) s->InvokeMoveEnd(next);
  } else if (glm::length(next - _startPosition) > _param.MaxDistance) {
    s->InvokeMoveEnd(next);
  }
}

void BulletFlyDrop::Pass(Vector3 dir) {
  HOTFIX(Pass, dir);
  BulletScript* s = Live();
  if (!s) return;
  // Used as given, so its length scales the speed. The landing height is still that of the first
  // target.
  _param.Direction = dir;
  _startPosition = s->GetTransform().Position();
  // Setting the start to now drops what is left of the wait.
  _startTime = engine::Time::Now();
}

float BulletFlyDrop::StartTime() const {
  HOTFIX(StartTime);
  return _startTime;
}

void BulletFlyDrop::Bind(engine::reflect::ClassBuilder<BulletFlyDrop>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 3: waits FlyParam1 seconds 33 above TargetPosition, then falls at Speed; its landing, at ground "
      "level, is its only hit.");
  c.Method("Update", &BulletFlyDrop::Update);
  c.Method("Pass", &BulletFlyDrop::Pass).Params({"dir"}).Doc("new direction; range and time restart");
  c.Property("StartTime", &BulletFlyDrop::StartTime).Doc("when the fall begins");
}

}  // namespace battle
