/*
 * Moves a bullet along a sine curve whose point comes from the time since launch, not from the
 * previous frame, so the frame rate does not alter the path. Each Update sweeps the chord from the
 * node to the new point, then either moves there or halts at the hit and reports it. Start, time
 * and rotation are fixed by the constructor.
 */
#include "battle/weapons/BulletFlySine.h"

#include <cmath>

#include "battle/weapons/BulletScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;
using engine::physics::RaycastHit;

BulletFlySine::BulletFlySine(BulletScript& script, const BulletScriptParam& param)
    : BulletFly(script, param), _startPosition(script.GetTransform().Position()), _startTime(engine::Time::Now()) {
  HOTFIX_CTOR(script, param);
  // Must stay above 0, because Update divides by it.
  _a = param.FlyParam1 > 0 ? param.FlyParam1 : 1.0f;
  _b = param.FlyParam2 > 0 ? param.FlyParam2 : 1.0f;
  _rotation = engine::math::FromToRotation(engine::math::kRight, param.Direction);
}

void BulletFlySine::Update() {
  HOTFIX(Update);
  BulletScript* s = Live();
  if (!s) return;
  engine::Transform& node = s->GetTransform();
  const float along = _param.Speed * (engine::Time::Now() - _startTime);
  // With Speed 8, _a 4 and _b 1, 0.125 seconds give along = 1, a quarter wave: the point lies 1
  // ahead and 1 to the side.
  const Vector3 p = _startPosition + _rotation * Vector3(along, 0.0f, _b * std::sin(_pi2 * along / _a));
  const Vector3 seg = p - node.Position();
  const float step = glm::length(seg);
  // A frame in which no time passed has step 0, and dividing by it would give NaN.
  const Vector3 u = step > engine::math::kNormalizeEpsilon ? seg / step : Vector3(0.0f);
  RaycastHit hit;
  const bool found = s->CheckHit(_first, u, hit, step, _param.TargetLayerMask);
  _first = false;
  if (found) {
    MoveTo(node, hit.point);
    s->InvokeHit(PawnOf(hit), hit.point, hit.normal, 0, 0);
    // A listener of the hit may have stopped the bullet; then no end is reported.
    if (Live()) s->InvokeMoveEnd(hit.point);
    return;
  }
  MoveTo(node, p);
  if (glm::length(p - _startPosition) > _param.MaxDistance) s->InvokeMoveEnd(p);
}

void BulletFlySine::Pass([[maybe_unused]] Vector3 dir) { HOTFIX(Pass, dir); }

float BulletFlySine::Wavelength() const {
  HOTFIX(Wavelength);
  return _a;
}

float BulletFlySine::Amplitude() const {
  HOTFIX(Amplitude);
  return _b;
}

void BulletFlySine::Bind(engine::reflect::ClassBuilder<BulletFlySine>& c) {
  c.Base<IBulletFly>().Doc(
      "Flight kind 9: a sine wave about the direction at Speed, wavelength FlyParam1 and amplitude FlyParam2 (1 "
      "when 0 or less); ends at any hit.");
  c.Method("Update", &BulletFlySine::Update);
  c.Method("Pass", &BulletFlySine::Pass).Params({"dir"}).Doc("ignored");
  c.Property("Wavelength", &BulletFlySine::Wavelength);
  c.Property("Amplitude", &BulletFlySine::Amplitude);
}

}  // namespace battle
