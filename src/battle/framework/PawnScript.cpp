/*
 * Gives a battle unit its fire points, aim and flashes. Init comes first: it looks up the turret
 * and builds the hit flash that the later calls use. Position and direction queries fall back step
 * by step, from a muzzle or the turret to the unit's own transform. Update advances one flash per
 * call, and Dispose switches the rim off and drops both flashes.
 */
#include "battle/framework/PawnScript.h"

#include "battle/framework/PawnFlash.h"
#include "battle/framework/TurretScript.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

PawnScript::PawnScript() { HOTFIX_CTOR(); }

PawnScript::~PawnScript() = default;

// Call it once the unit's renderers are in place and active, since the hit flash collects them
// here and not again. A second call makes a new hit flash, while a dying flash already running
// keeps the old one.
void PawnScript::Init(float radius) {
  HOTFIX(Init, radius);
  _radius = radius;
  _turret = GetComponent<TurretScript>();
  _hitFlash = std::make_shared<PawnHitFlash>(GetGameObject());
}

// Does nothing before Init or after Dispose. While the unit is dying it still rewinds the hit
// flash, but Update no longer advances that one.
void PawnScript::ShowHitFlash() {
  HOTFIX(ShowHitFlash);
  if (_hitFlash) _hitFlash->Show();
}

void PawnScript::ShowWaitDeadFlash() {
  HOTFIX(ShowWaitDeadFlash);
  // Repeated calls must not restart the flash, or its brightness would fall back to 0.
  if (_waitDeadFlash) return;
  _waitDeadFlash = std::make_shared<PawnWaitDeadFlash>(_hitFlash);
}

void PawnScript::Update() {
  HOTFIX(Update);
  // The flashes write the same rim colour and power, so only one may run per frame, and the dying
  // flash wins.
  if (_waitDeadFlash) {
    _waitDeadFlash->Update();
  } else if (_hitFlash) {
    _hitFlash->Update();
  }
}

void PawnScript::Dispose() {
  HOTFIX(Dispose);
  _waitDeadFlash.reset();
  if (_hitFlash) {
    // The rim goes off before Clear empties the renderer list; the other way round, the last
    // colour would stay on the materials. Clear also matters when someone else still shares the
    // flash, which then has no renderers left to paint.
    _hitFlash->SetRimLight(engine::Color::White(), 0.0f);
    _hitFlash->Clear();
    _hitFlash.reset();
  }
}

const engine::Ref<engine::GameObject>& PawnScript::MuzzleSlot(int index) const {
  HOTFIX(MuzzleSlot, index);
  // Static because the method returns a reference, which must outlive the call.
  static const engine::Ref<engine::GameObject> kNone;
  switch (index) {
    case 0: return Muzzle;
    case 1: return Muzzle1;
    case 2: return Muzzle2;
    case 3: return Muzzle3;
    case 4: return Muzzle4;
    case 5: return Muzzle5;
    case 6: return Muzzle6;
    case 7: return Muzzle7;
    case 8: return Muzzle8;
    case 9: return Muzzle9;
    default: return kNone;
  }
}

engine::GameObject* PawnScript::GetMuzzle(int index) const {
  HOTFIX(GetMuzzle, index);
  return MuzzleSlot(index).Get();
}

// An index outside 0 to 9 isn't an error: index 12 finds no muzzle and falls through to the
// turret, then to the unit itself.
engine::Vector3 PawnScript::GetAttackPosition(int index) const {
  HOTFIX(GetAttackPosition, index);
  if (engine::GameObject* muzzle = GetMuzzle(index)) return muzzle->GetTransform().Position();
  if (TurretScript* turret = _turret.Get()) return turret->GetAttackPosition();
  return GetTransform().Position();
}

engine::Vector3 PawnScript::GetPosition() const {
  HOTFIX(GetPosition);
  return GetTransform().Position();
}

engine::Vector3 PawnScript::GetAttackDirection() const {
  HOTFIX(GetAttackDirection);
  if (TurretScript* turret = _turret.Get()) return turret->GetAttackDirection();
  engine::Vector3 forward = GetTransform().Forward();
  // Flattening shortens the vector: a forward pitched up by 60 degrees comes back with length 0.5,
  // and one pointing straight up as zero. Normalise it with that case in mind.
  forward.y = 0;
  return forward;
}

engine::GameObject* PawnScript::GetMasterMuzzle() const {
  HOTFIX(GetMasterMuzzle);
  TurretScript* turret = _turret.Get();
  engine::Transform* muzzle = turret ? turret->MuzzleTrans() : nullptr;
  return muzzle ? &muzzle->GetGameObject() : nullptr;
}

// Never returns null, since the last fallback is the unit's own object.
engine::GameObject* PawnScript::GetMuzzleFx() const {
  HOTFIX(GetMuzzleFx);
  if (engine::GameObject* fx = MuzzleFx.Get()) return fx;
  if (engine::GameObject* muzzle = GetMasterMuzzle()) return muzzle;
  return &GetGameObject();
}

float PawnScript::Radius() const {
  HOTFIX(Radius);
  return _radius;
}

TurretScript* PawnScript::Turret() const {
  HOTFIX(Turret);
  return _turret.Get();
}

// Returns a reference to the member, which turns null on Dispose; copy the pointer to keep the
// flash longer.
const std::shared_ptr<PawnHitFlash>& PawnScript::HitFlash() const {
  HOTFIX(HitFlash);
  return _hitFlash;
}

const std::shared_ptr<PawnWaitDeadFlash>& PawnScript::WaitDeadFlash() const {
  HOTFIX(WaitDeadFlash);
  return _waitDeadFlash;
}

// Fields are bound through member pointers, so scripts can assign them, while the properties at
// the end are given only a getter.
void PawnScript::Bind(engine::reflect::ClassBuilder<PawnScript>& c) {
  c.Base<engine::Component>().Doc(
      "The unit component on every battle unit: its identity, kind, muzzles, attack position and direction, and "
      "its hit and dying flashes.");
  c.Constant("MuzzleCount", kMuzzleCount);
  c.Field("PawnType", &PawnScript::PawnType).Doc("one of the PawnType strings; empty until set");
  c.Field("PawnID", &PawnScript::PawnID).Doc("the unit's identity; distinct units carry distinct ids; 0 means no pawn");
  c.Field("Movable", &PawnScript::Movable).Doc("kept for the scripts; no component reads it");
  c.Field("MuzzleFx", &PawnScript::MuzzleFx).Doc("where the muzzle flash effect is placed");
  c.Field("Muzzle", &PawnScript::Muzzle).Doc("fire point 0");
  // Each numbered muzzle also has its own case in MuzzleSlot; a slot bound only here would not be
  // found by index.
  c.Field("Muzzle1", &PawnScript::Muzzle1);
  c.Field("Muzzle2", &PawnScript::Muzzle2);
  c.Field("Muzzle3", &PawnScript::Muzzle3);
  c.Field("Muzzle4", &PawnScript::Muzzle4);
  c.Field("Muzzle5", &PawnScript::Muzzle5);
  c.Field("Muzzle6", &PawnScript::Muzzle6);
  c.Field("Muzzle7", &PawnScript::Muzzle7);
  c.Field("Muzzle8", &PawnScript::Muzzle8);
  c.Field("Muzzle9", &PawnScript::Muzzle9);
  c.Method("Init", &PawnScript::Init)
      .Params({"radius"})
      .Doc("stores the body radius, finds the turret on the same object, makes the hit flash over the renderers");
  c.Method("ShowHitFlash", &PawnScript::ShowHitFlash).Doc("restarts the hit flash at frame 0");
  c.Method("ShowWaitDeadFlash", &PawnScript::ShowWaitDeadFlash).Doc("starts the dying flash, once; hit flashes stop showing");
  c.Method("Dispose", &PawnScript::Dispose).Doc("drops both flashes, leaving a white rim of power 0");
  c.Method("GetMuzzle", &PawnScript::GetMuzzle).Params({"index"}).Doc("0: Muzzle, 1 to 9: Muzzle1 to Muzzle9, else nil");
  c.Method("GetAttackPosition", &PawnScript::GetAttackPosition)
      .Params({"index"})
      .Doc("the muzzle's world position, else the turret's attack position, else the unit's position");
  c.Method("GetPosition", &PawnScript::GetPosition);
  c.Method("GetAttackDirection", &PawnScript::GetAttackDirection)
      .Doc("the turret's attack direction, else the unit's forward with y set to 0 (not renormalised)");
  c.Method("GetMasterMuzzle", &PawnScript::GetMasterMuzzle).Doc("the turret's muzzle object; nil without one");
  c.Method("GetMuzzleFx", &PawnScript::GetMuzzleFx).Doc("MuzzleFx, else the turret's muzzle object, else the unit's object");
  c.Property("Radius", &PawnScript::Radius).Doc("the body radius given to Init");
  c.Property("Turret", &PawnScript::Turret).Doc("the turret found by Init; nil without one");
  c.Property("HitFlash", &PawnScript::HitFlash).Doc("nil before Init and after Dispose");
  c.Property("WaitDeadFlash", &PawnScript::WaitDeadFlash).Doc("nil until ShowWaitDeadFlash");
}

}  // namespace battle
