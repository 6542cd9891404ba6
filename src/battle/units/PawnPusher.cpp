/*
 * Sweeps a unit's capsule along a planned move and pushes the blocking monsters it would run into.
 * The constructor looks up the unit's transform and colliders once, and TryPush reads their
 * current sizes on each call. The unit itself is not moved here: the caller gets two answers,
 * whether a monster was met and whether one could not give way, and decides on its own move. A
 * push can set off events that destroy the unit, so the loop checks for that after each one.
 */
#include "battle/units/PawnPusher.h"

#include <algorithm>

#include "battle/framework/BattleConfig.h"
#include "battle/framework/Layer.h"
#include "battle/units/MonsterScript.h"
#include "engine/hotfix/Hotfix.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace battle {

using engine::Vector3;

PawnPusher::PawnPusher(engine::GameObject* unit) {
  HOTFIX_CTOR(unit);
  // With no unit the references stay empty, and TryPush answers false with `blocked` false.
  if (!unit) return;
  _transform = unit->GetTransform();
  _capsule = unit->GetComponent<engine::physics::CapsuleCollider>();
  _cc = unit->GetComponent<engine::physics::CharacterController>();
}

void PawnPusher::Dispose() {
  HOTFIX(Dispose);
  _transform.Reset();
  _capsule.Reset();
  _cc.Reset();
}

bool PawnPusher::TryPush(Vector3 position, Vector3 motion, bool& blocked) {
  HOTFIX(TryPush, position, motion, blocked);
  blocked = false;
  const engine::Transform* self = _transform.Get();
  if (!self) return false;
  const float d = glm::length(motion);
  // A motion too short to normalize gets a zero direction instead of a division by almost zero.
  // With a motion of exactly zero no monster is counted either, as the dot product below is 0.
  const Vector3 u = d > engine::math::kNormalizeEpsilon ? motion / d : Vector3(0.0f);
  Vector3 centre;
  float height = 0, radius = 0;
  if (const auto* cc = _cc.Get()) {
    centre = cc->Center();
    height = cc->Height();
    radius = cc->Radius();
  } else if (const auto* capsule = _capsule.Get()) {
    centre = capsule->Center();
    height = capsule->Height();
    radius = capsule->Radius();
  } else {
    return false;
  }
  const Vector3 c = position + centre;
  // A capsule shorter than its caps is a sphere: its ends meet at the centre.
  const float h = std::max(0.0f, height * 0.5f - radius);
  const int n = engine::physics::Physics::CapsuleCastNonAlloc(c + h * engine::math::kUp, c - h * engine::math::kUp,
                                                              radius, u, _hits, d + BattleConfig::PawnMinDistance,
                                                              LayerMask(Layer::Monster));
  bool counted = false;
  // A local handle, so that after a push the check and the return read no member of the pusher.
  const engine::Ref<engine::Transform> selfRef(_transform);
  for (int i = 0; i < n; ++i) {
    engine::Transform* node = _hits[size_t(i)].GetTransform();
    if (!node || node == self) continue;
    // A monster with two colliders on its object is met twice, and pushed once.
    bool seen = false;
    for (int j = 0; j < i && !seen; ++j) seen = _hits[size_t(j)].GetTransform() == node;
    if (seen) continue;
    MonsterScript* monster = node->GetGameObject().GetComponent<MonsterScript>();
    if (!monster || !monster->IsBlock()) continue;
    // Only a monster on the forward side counts: for motion (1, 0, 0), an offset of (0.5, 0, 2)
    // gives 0.5 and is pushed, while (0, 0, 2) gives 0 and is skipped.
    if (glm::dot(motion, node->Position() - position) <= 0) continue;
    // Any monster in the way that cannot give way stops the unit, however many others do.
    if (!monster->MonsterMovePushed(motion / 3.0f)) blocked = true;
    counted = true;
    // A distance event of the push may have destroyed the unit.
    if (!selfRef.Get()) break;
  }
  return counted;
}

void PawnPusher::Bind(engine::reflect::ClassBuilder<PawnPusher>& c) {
  c.Doc(
      "Lets a moving unit shove the blocking monsters ahead of it by a third of its motion; made with the unit's "
      "object (its character controller, else its capsule collider).");
  c.Constructor<engine::GameObject*>().Params({"unit"});
  c.Method("TryPush", &PawnPusher::TryPush)
      .Params({"position", "motion"})
      .Doc(
          "pushes the blocking monsters ahead of a planned move: whether any was met, and whether any could not move "
          "(then the unit should not move)");
  c.Method("Dispose", &PawnPusher::Dispose).Doc("drops the unit and its colliders");
}

}  // namespace battle
