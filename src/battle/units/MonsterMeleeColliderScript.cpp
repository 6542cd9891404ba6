/*
 * Turns the physics engine's repeated trigger calls into spaced contact events on the monster.
 * Init ties the component to a monster and clears the timing; OnTriggerStay then filters each
 * call, finds a contact point with a ray and raises onCollideMaster. The time of the last report
 * and the flag beside it are the only state carried between calls.
 */
#include "battle/units/MonsterMeleeColliderScript.h"

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/framework/PawnScript.h"
#include "battle/framework/PawnType.h"
#include "battle/units/MonsterScript.h"
#include "engine/core/Time.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

namespace {
// A world height, not an offset from the collider: both ends of the ray are flat at this y.
constexpr float kContactRayHeight = 1.0f;
constexpr float kContactRayLength = 5.0f;
}  // namespace

MonsterMeleeColliderScript::MonsterMeleeColliderScript() { HOTFIX_CTOR(); }

// Clearing the flag as well as the time matters when a component is bound again, since its next
// contact must not wait for the old interval.
void MonsterMeleeColliderScript::Init(MonsterScript* monster) {
  HOTFIX(Init, monster);
  _monster = monster;
  _lastCollideMasterTime = 0;
  _collided = false;
}

MonsterScript* MonsterMeleeColliderScript::Monster() const {
  HOTFIX(Monster);
  return _monster.Get();
}

float MonsterMeleeColliderScript::LastCollideMasterTime() const {
  HOTFIX(LastCollideMasterTime);
  return _lastCollideMasterTime;
}

void MonsterMeleeColliderScript::OnTriggerStay(engine::physics::Collider& other) {
  HOTFIX(OnTriggerStay, other);
  if (!Enabled()) return;
  MonsterScript* monster = _monster.Get();
  if (!monster || monster->Disposed()) return;
  const float now = engine::Time::Now();
  // The flag is needed because a time of 0 is also a real game time: with an interval of 1, a
  // first contact at 0.4 would otherwise be dropped. After a report at 10.0, a call at 10.5 is
  // dropped and one at 11.0 passes.
  if (_collided && now - _lastCollideMasterTime < BattleConfig::MonsterMeleeAttackInterval) return;
  const PawnScript* pawn = other.GetGameObject().GetComponent<PawnScript>();
  if (!pawn || pawn->PawnType != PawnType::Player) return;
  const Vector3 own = GetTransform().Position();
  const Vector3 them = other.GetTransform().Position();
  const Vector3 from(own.x, kContactRayHeight, own.z);
  // Height is left out so that the ray stays level whatever the two pivots' heights are.
  const Vector3 dir(them.x - own.x, 0.0f, them.z - own.z);
  // These stand when the ray misses, so listeners get a usable point and normal either way.
  Vector3 point = them;
  Vector3 normal = engine::math::kUp;
  engine::physics::RaycastHit hit;
  if (engine::physics::Physics::Raycast(from, dir, hit, kContactRayLength, LayerMask(Layer::Player))) {
    point = hit.point;
    normal = hit.normal;
  }
  // Noted before the event: a listener may retire the monster or destroy this object.
  _collided = true;
  _lastCollideMasterTime = now;
  monster->onCollideMaster.Raise(point, normal);
}

void MonsterMeleeColliderScript::Bind(engine::reflect::ClassBuilder<MonsterMeleeColliderScript>& c) {
  c.Base<engine::Component>().Doc(
      "The contact reporter on a monster's melee trigger: while the player's tank stays inside, the monster's "
      "onCollideMaster(point, normal), at most once per BattleConfig.MonsterMeleeAttackInterval.");
  c.Method("Init", &MonsterMeleeColliderScript::Init).Params({"monster"}).Doc("binds it to its monster");
  c.Property("Monster", &MonsterMeleeColliderScript::Monster);
  c.Property("LastCollideMasterTime", &MonsterMeleeColliderScript::LastCollideMasterTime)
      .Doc("game time of the last reported contact; 0 after Init");
  c.Method("OnTriggerStay", &MonsterMeleeColliderScript::OnTriggerStay).Params({"other"});
}

}  // namespace battle
