#pragma once
// Lets a moving unit (the player's tank) shove the blocking monsters ahead of it. Before
// each move the unit asks TryPush: its capsule (from its character controller, else its
// capsule collider; no world scale) is swept along the motion (+ PawnMinDistance) against
// the Monster layer, and every blocking monster met ahead of it (not beside or behind)
// is pushed by a third of the motion (MonsterScript::MonsterMovePushed). The answer says
// whether any monster was met that way; `blocked` whether any of them could not move, in
// which case the unit should not move at all (otherwise, after a push, by a third of its
// motion). The sweep reports at most kMaxHits monsters into the pusher's own buffer, so
// pushing allocates nothing.

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/Script.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics {
class CapsuleCollider;
class CharacterController;
}  // namespace engine::physics

namespace battle {

class PawnPusher {
  SCRIPT_CLASS(PawnPusher)

 public:
  static constexpr int kMaxHits = 10;

  explicit PawnPusher(engine::GameObject* unit);

  bool TryPush(engine::Vector3 position, engine::Vector3 motion, bool& blocked);
  // Drops the unit and its colliders: TryPush answers false from then on.
  void Dispose();

 private:
  engine::Ref<engine::Transform> _transform;
  engine::Ref<engine::physics::CapsuleCollider> _capsule;
  engine::Ref<engine::physics::CharacterController> _cc;
  std::array<engine::physics::RaycastHit, kMaxHits> _hits;
};

}  // namespace battle
