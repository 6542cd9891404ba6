/*
 * Draws a beam whose far end travels by the clock while its near end follows the muzzle, and
 * reports the pawns it touches. Init turns the record into a start time and a speed; Update then
 * works out the tip afresh through TipAt, poses the node and effects, and sweeps a sphere over the
 * same stretch. The end-of-drawing test comes before all that, so a finished line is neither posed
 * nor swept. Without a record Update does nothing.
 */
#include "battle/weapons/DrawLineScript.h"

#include <algorithm>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/PawnScript.h"
#include "battle/weapons/LineWeaponParams.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/Logger.h"

namespace battle {

using engine::Vector3;
using engine::physics::Physics;
using engine::physics::RaycastHit;

DrawLineScript::DrawLineScript() { HOTFIX_CTOR(); }

void DrawLineScript::Init(engine::GameObject* muzzle, engine::GameObject* lineFx, engine::GameObject* pointFx,
                          engine::GameObject* tailFx, std::shared_ptr<DrawLineParam> param) {
  HOTFIX(Init, muzzle, lineFx, pointFx, tailFx, param);
  _muzzle = muzzle;
  _lineFx = lineFx;
  _pointFx = pointFx;
  _tailFx = tailFx;
  _param = std::move(param);
  _startTime = engine::Time::Now() + (_param ? _param->WaitTime : 0.0f);
  // A line drawn in no time has no speed: it stands drawn whole (TipAt).
  _drawSpeed = _param && _param->DrawTime > 0 ? _param->DrawDis / _param->DrawTime : 0.0f;
  _lastHitTime = 0;
  // Lets the first sweeps through whatever the clock says; a _lastHitTime of 0 alone would hold
  // them back while the clock is within DrawLineHitInterval of 0.
  firstHit_ = true;
}

// The record stays, so Update still raises onMoveEnd once the draw time has passed.
void DrawLineScript::Dispose() {
  HOTFIX(Dispose);
  _muzzle.Reset();
}

const std::shared_ptr<DrawLineParam>& DrawLineScript::Param() const {
  HOTFIX(Param);
  return _param;
}

float DrawLineScript::StartTime() const {
  HOTFIX(StartTime);
  return _startTime;
}

float DrawLineScript::DrawSpeed() const {
  HOTFIX(DrawSpeed);
  return _drawSpeed;
}

float DrawLineScript::LastHitTime() const {
  HOTFIX(LastHitTime);
  return _lastHitTime;
}

// Dir is used at the length it has, so a Dir of length 2 doubles the distance. From Origin x = 2
// along (1, 0, 0), with DrawDis 12 and DrawTime 0.5, the speed is 24 and the tip at t = 0.25 is at
// x = 8.
Vector3 DrawLineScript::TipAt(float t) const {
  HOTFIX(TipAt, t);
  if (!_param) return Vector3(0.0f);
  const float along = _param->DrawTime > 0 ? t * _drawSpeed : _param->DrawDis;
  return _param->Origin + _param->Dir * along;
}

void DrawLineScript::Update() {
  HOTFIX(Update);
  if (!_param) return;
  const float now = engine::Time::Now();
  // During the wait this is 0, so the line is already posed from the muzzle to TipAt(0) and can
  // already hit.
  const float t = std::max(0.0f, now - _startTime);
  if (t > _param->DrawTime) {
    onMoveEnd.Raise();
    return;
  }
  engine::GameObject* muzzle = _muzzle.Get();
  if (!muzzle) return;
  const Vector3 m = muzzle->GetTransform().Position();
  engine::Transform& node = GetTransform();
  node.SetPosition(m);
  const Vector3 tip = TipAt(t);
  const float length = glm::distance(tip, m);
  if (length > engine::math::kNormalizeEpsilon) node.LookAt(tip);
  if (engine::GameObject* line = _lineFx.Get()) line->GetTransform().SetLocalScale({1.0f, 1.0f, length});
  if (engine::GameObject* point = _pointFx.Get()) point->GetTransform().SetPosition(tip);
  if (engine::GameObject* tail = _tailFx.Get()) {
    tail->GetTransform().SetPosition(tip);
    if (glm::length(_param->Dir) > engine::math::kNormalizeEpsilon) tail->GetTransform().LookAt(tip + _param->Dir);
  }
  // A hit at 10.0 with an interval of 0.5 blocks sweeps up to and including 10.5. A sweep that
  // finds nothing starts no pause, so the next frame tries again.
  if (!firstHit_ && !(now - _lastHitTime > BattleConfig::DrawLineHitInterval)) return;
  RaycastHit hit;
  // Taken from where the muzzle is now, not from Dir, since the muzzle can move off the line
  // through Origin along Dir.
  const Vector3 dir = engine::math::Normalized(tip - m);
  if (!Physics::SphereCast(m, kHitRadius, dir, hit, length, _param->TargetLayerMask)) return;
  firstHit_ = false;
  _lastHitTime = now;
  services::Logger::Log("DrawLine hit ");
  engine::Transform* target = hit.GetTransform();
  PawnScript* pawn = target ? target->GetGameObject().GetComponent<PawnScript>() : nullptr;
  if (pawn) onHit.Raise(pawn->PawnID);
}

void DrawLineScript::Bind(engine::reflect::ClassBuilder<DrawLineScript>& c) {
  using D = DrawLineScript;
  c.Base<engine::Component>().Doc(
      "A line drawn from a muzzle to a tip that moves from Origin along Dir: effects at the tip, a pawn between muzzle "
      "and tip reported at most every BattleConfig.DrawLineHitInterval seconds; onMoveEnd every frame once drawn.");
  c.Constant("kHitRadius", kHitRadius);
  c.Event("onMoveEnd", &D::onMoveEnd).Doc("the line is drawn (raised every frame from then on)");
  c.Event("onHit", &D::onHit).Doc("the line touches a pawn: (pawnID)");
  c.Method("Init", &D::Init).Params({"muzzle", "lineFx", "pointFx", "tailFx", "param"}).Doc("starts the line now");
  c.Method("Dispose", &D::Dispose).Doc("forgets the muzzle");
  c.Property("Param", &D::Param);
  c.Property("StartTime", &D::StartTime).Doc("when the drawing starts: Init time + WaitTime");
  c.Property("DrawSpeed", &D::DrawSpeed).Doc("DrawDis / DrawTime (0 for a line drawn at once)");
  c.Property("LastHitTime", &D::LastHitTime);
  c.Method("TipAt", &D::TipAt).Params({"t"}).Doc("the tip t seconds into the drawing");
}

}  // namespace battle
