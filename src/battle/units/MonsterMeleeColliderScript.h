#pragma once
// The contact reporter on a monster's melee collider (MonsterScript::MeleeCollider, a
// trigger): while the player's tank stays inside it, raises the monster's
// onCollideMaster(point, normal) at most once per BattleConfig::MonsterMeleeAttackInterval.
// The point and normal are where a flat ray at height 1 from the collider towards the
// tank meets it (5 long, Player layer only); the tank's position and world up when the
// ray misses. Units of any other PawnType are ignored, and so is everything while this
// component is disabled (MonsterScript::EnableCollide(false)) or its monster is retired
// (MonsterScript::Dispose). The first contact after Init is always reported.

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace battle {

class MonsterScript;

class MonsterMeleeColliderScript : public engine::Component {
  SCRIPT_CLASS(MonsterMeleeColliderScript)

 public:
  MonsterMeleeColliderScript();
  std::string_view TypeName() const override { return "MonsterMeleeColliderScript"; }

  // Binds the reporter to its monster; the next contact is reported at once.
  void Init(MonsterScript* monster);

  MonsterScript* Monster() const;
  // Game time of the last reported contact; 0 after Init.
  float LastCollideMasterTime() const;

  void OnTriggerStay(engine::physics::Collider& other) override;

 private:
  engine::Ref<MonsterScript> _monster;
  float _lastCollideMasterTime = 0;
  // No contact reported since Init: the interval does not apply yet.
  bool _collided = false;
};

}  // namespace battle
