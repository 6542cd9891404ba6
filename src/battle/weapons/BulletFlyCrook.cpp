/*
 * Advances a bullet in steps whose heading turns a little more each frame. Update grows the bend,
 * turns the unchanged start direction by the whole of it, sweeps the step ahead and then moves by
 * that same step. Since _param.Direction is never overwritten, rounding does not pile up in the
 * heading.
 */
#include "battle/weapons/BulletFlyCrook.h"

#include "battle/framework/BattleRandom.h"
#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletFlyCrook::BulletFlyCrook(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _startPosition(script.GetTransform().Position()) {
  HOTFIX_CTOR(script, param);
  // The sign picks the side, so limits of -30 and 30 let the draw choose either way.
  _angleSpeed = BattleRandom::Range(param.FlyParam1, param.FlyParam2);
}

void BulletFlyCrook::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const float dt = engine::Time::DeltaTime();
  // Tested before adding, so the last step may overshoot: at 70 degrees a second and frames of 0.1
  // s, 84 becomes 91 and stays there.
  if (_curAngle > -90.0f && _curAngle < 90.0f) _curAngle += dt * _angleSpeed;
  const Vector3 d = TurnAboutUp(_param.Direction, _curAngle);
  const float step = _param.Speed * dt;
  RaycastHit hit;
  const bool found = s->CheckHit(_first, d, hit, step, _param.TargetLayerMask);
  // Cleared before the hit is handled, so the flag is set for one sweep only.
  _first = false;
  if (found) {
    MoveTo(node, hit.point);
    s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, 0);
    if (Live()) s->InvokeMoveEnd(hit.point);
    return;
  }
  const Vector3 next = node.Position() + step * d;
  MoveTo(node, next);
  // Measured straight from the start, so a bent path can be longer than MaxDistance.
  if (glm::length(next - _startPosition) > _param.MaxDistance) s->InvokeMoveEnd(next);
}

void BulletFlyCrook::Pass([[maybe_unused]] Vector3 dir) { HOTFIX(Pass, dir); }

float BulletFlyCrook::AngleSpeed() const {
  HOTFIX(AngleSpeed);
  return _angleSpeed;
}

float BulletFlyCrook::CurAngle() const {
  HOTFIX(CurAngle);
  return _curAngle;
}

void BulletFlyCrook::Bind(engine::reflect::ClassBuilder<BulletFlyCrook>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 7: straight at Speed, bending at a random speed between FlyParam1 and FlyParam2 degrees a "
      "second (BattleRandom) until past ±90°; ends at any hit.");
  c.Method("Update", &BulletFlyCrook::Update);
  c.Method("Pass", &BulletFlyCrook::Pass).Params({"dir"}).Doc("ignored");
  c.Property("AngleSpeed", &BulletFlyCrook::AngleSpeed).Doc("the bend speed drawn, degrees a second");
  c.Property("CurAngle", &BulletFlyCrook::CurAngle).Doc("the bend so far, degrees");
}

}  // namespace battle
