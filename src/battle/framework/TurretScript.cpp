/*
 * Turns a unit's gun node and answers where its shots start and which way they go. Reload binds
 * the gun and muzzle nodes that the other methods work on; until it succeeds, aim steps do nothing
 * and the attack queries fall back to the unit's own node. StartAim only stores a target, and the
 * turning happens in TryAim, run by Update while aiming is on, by PauseAim when a pause is
 * cleared, or by a direct call. Each step blends from the rotation remembered by the step before,
 * so that field is the state that links the frames.
 */
#include "battle/framework/TurretScript.h"

#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "services/Logger.h"

using services::Logger;

namespace battle {

namespace {

engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

TurretScript::TurretScript() { HOTFIX_CTOR(); }

void TurretScript::Init(const std::string& turretName, bool aim) {
  HOTFIX(Init, turretName, aim);
  Reload(turretName, aim);
}

void TurretScript::Reload(const std::string& turretName, bool aim) {
  HOTFIX(Reload, turretName, aim);
  // Stored before the lookup, so TurretName gives the path last asked for, found or not.
  _turretName = turretName;
  engine::Transform* gun = GetTransform().Find(turretName);
  if (!gun) {
    Logger::LogError("{0}.{1} find turret fail", GetGameObject().Name(), turretName);
    return;
  }
  _turret = &gun->GetGameObject();
  _turretTrans = gun;
  // Searched below the gun, not the unit. A gun without this child clears the muzzle of an earlier
  // binding, and GetAttackPosition then uses its offset from the gun.
  _muzzleTrans = gun->Find("Muzzle");
  _aimTarget.Reset();
  _pauseAim = false;
  _aimRatio = 1.0f;
  // Without this the first aim step would blend from the previous gun's rotation, or from
  // identity, and the new gun would jump.
  _lastTurretRotation = gun->Rotation();
  _aim = aim;
}

engine::GameObject* TurretScript::Turret() const {
  HOTFIX(Turret);
  return _turret.Get();
}

engine::Transform* TurretScript::MuzzleTrans() const {
  HOTFIX(MuzzleTrans);
  return _muzzleTrans.Get();
}

void TurretScript::StartAim(engine::GameObject* aimTarget) {
  HOTFIX(StartAim, aimTarget);
  // The target is held through a Ref to its node; once that reads null, TryAim treats the turret
  // as having no target.
  if (aimTarget) _aimTarget = &aimTarget->GetTransform();
}

void TurretScript::StopAim() {
  HOTFIX(StopAim);
  _aimTarget.Reset();
  if (engine::Transform* gun = _turretTrans.Get()) gun->SetLocalRotation(engine::math::kIdentity);
}

void TurretScript::PauseAim(bool pause) {
  HOTFIX(PauseAim, pause);
  _pauseAim = pause;
  // The flag is already cleared here, as TryAim reads it. This step runs even when the turret was
  // bound with `aim` false, which only keeps Update from aiming.
  if (!pause) TryAim();
}

// This is the setter, in spite of its name; GetAimRatio reads the value back.
void TurretScript::AimRatio(float ratio) {
  HOTFIX(AimRatio, ratio);
  _aimRatio = ratio;
}

void TurretScript::Update() {
  HOTFIX(Update);
  if (_aim) TryAim();
}

void TurretScript::TryAim() {
  HOTFIX(TryAim);
  engine::Transform* gun = _turretTrans.Get();
  if (!gun) return;
  // With speed 0.3 and ratio 1, a gun 100 degrees off turns 30 and then 21, leaving 49, so it
  // slows as it closes in. Ratio 0.5 makes the first step 15.
  const float t = RotateSpeed * _aimRatio;
  if (engine::Transform* target = _aimTarget.Get()) {
    if (!_pauseAim && _aimRatio > 0) {
      // Only the heading counts: a target offset of (3, 5, 4) becomes (3, 0, 4), so the gun does
      // not tilt towards higher or lower targets.
      const engine::Vector3 look = Flat(target->Position() - gun->Position());
      // Straight above or below the gun there is no heading to turn to: it holds.
      if (glm::length(look) > engine::math::kNormalizeEpsilon) {
        gun->SetRotation(engine::math::Slerp(_lastTurretRotation, engine::math::LookRotation(look), t));
      }
    }
  } else if (_aimRatio > 0) {
    // With no target the gun eases back to the unit's whole rotation, tilt included, at the same
    // rate as it aims.
    gun->SetRotation(engine::math::Slerp(_lastTurretRotation, GetTransform().Rotation(), t));
  }
  // Whatever turned the gun (this step, a Rotate tween, nothing while paused) is where
  // the next step starts from.
  _lastTurretRotation = gun->Rotation();
}

void TurretScript::Rotate(engine::Vector3 dir, float time) {
  HOTFIX(Rotate, dir, time);
  engine::Transform* gun = _turretTrans.Get();
  if (!gun) return;
  // LookAt takes a world point, not a direction, so `dir` is added to the gun's position as it is
  // when the call is made.
  engine::Tween::LookAt(*gun, gun->Position() + dir, time).SetEase(engine::Ease::Linear);
}

engine::Vector3 TurretScript::GetAttackDirection() const {
  HOTFIX(GetAttackDirection);
  const engine::Transform* gun = _turretTrans.Get();
  // A gun pitched by 60 degrees gives a vector of length 0.5, so a caller that needs a unit
  // direction must normalise it.
  return Flat((gun ? *gun : GetTransform()).Forward());
}

engine::Vector3 TurretScript::GetAttackPosition() const {
  HOTFIX(GetAttackPosition);
  // The muzzle decides only the position; the direction still comes from the gun.
  if (const engine::Transform* muzzle = _muzzleTrans.Get()) return muzzle->Position();
  const engine::Transform* gun = _turretTrans.Get();
  if (!gun) return GetTransform().Position();
  // A gun at (1, 1, 1) with attack direction (0, 0, 1) shoots from (1, 1.2, 1.2).
  return gun->Position() + engine::Vector3(0.0f, 0.2f, 0.0f) + 0.2f * GetAttackDirection();
}

const std::string& TurretScript::TurretName() const {
  HOTFIX(TurretName);
  return _turretName;
}

engine::Transform* TurretScript::AimTarget() const {
  HOTFIX(AimTarget);
  return _aimTarget.Get();
}

bool TurretScript::Aiming() const {
  HOTFIX(Aiming);
  return _aim;
}

bool TurretScript::Paused() const {
  HOTFIX(Paused);
  return _pauseAim;
}

float TurretScript::GetAimRatio() const {
  HOTFIX(GetAimRatio);
  return _aimRatio;
}

// Aiming, Paused and GetAimRatio are not bound here; they serve C++ callers.
void TurretScript::Bind(engine::reflect::ClassBuilder<TurretScript>& c) {
  c.Base<engine::Component>().Doc(
      "The rotating gun of a unit: bound by name to a gun node below the unit, it turns towards an aim target by "
      "RotateSpeed of the remaining turn each frame, and answers where and in which direction the gun shoots.");
  c.Field("RotateSpeed", &TurretScript::RotateSpeed).Doc("fraction of the remaining turn made each frame (0.3)");
  c.Method("Init", &TurretScript::Init).Params({"turretName", "aim"}).Doc("the same as Reload");
  c.Method("Reload", &TurretScript::Reload)
      .Params({"turretName", "aim"})
      .Doc(
          "binds the gun node at this slash path below the unit (with its child \"Muzzle\"); clears the target and "
          "the pause; logs \"<unit>.<path> find turret fail\" and changes nothing else when there is none");
  c.Property("Turret", &TurretScript::Turret).Doc("the gun object");
  c.Property("MuzzleTrans", &TurretScript::MuzzleTrans).Doc("the gun's child \"Muzzle\", or nil");
  c.Method("StartAim", &TurretScript::StartAim).Params({"aimTarget"}).Doc("aims at this object from now on; nil keeps the target");
  c.Method("StopAim", &TurretScript::StopAim).Doc("forgets the target and sets the gun straight at once");
  c.Method("PauseAim", &TurretScript::PauseAim).Params({"pause"}).Doc("clearing the pause runs one aim step at once");
  c.Method("AimRatio", &TurretScript::AimRatio).Params({"ratio"}).Doc("multiplies RotateSpeed; 0 or less stops turning");
  c.Method("Rotate", &TurretScript::Rotate).Params({"dir", "time"}).Doc("turns the gun linearly over time to look along dir");
  c.Method("GetAttackDirection", &TurretScript::GetAttackDirection).Doc("the gun's forward with y set to 0");
  c.Method("GetAttackPosition", &TurretScript::GetAttackPosition)
      .Doc("the muzzle's position, else gun position + (0, 0.2, 0) + 0.2 × attack direction");
  c.Method("TryAim", &TurretScript::TryAim).Doc("one aim step");
  c.Property("TurretName", &TurretScript::TurretName).Doc("the path given to Init or Reload");
  c.Property("AimTarget", &TurretScript::AimTarget).Doc("the node aimed at, or nil");
}

}  // namespace battle
