#pragma once
// The return flight (BulletScript::Return): the bullet flies back over the ground to a
// node at Speed, reporting what it crosses. It ends when it is within 0.5 of the node
// (horizontally, at any height difference), at an obstacle (a hit without pawn, or a
// "Scene" pawn), or beyond MaxDistance from where the return began. A node that is gone
// counts as reached.

#include <memory>

#include "battle/weapons/BulletTypes.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {
class Transform;
}

namespace battle {

class BulletScript;

class BulletReturnFly : public std::enable_shared_from_this<BulletReturnFly> {
  SCRIPT_CLASS(BulletReturnFly)

 public:
  static constexpr float kArrivalDistance = 0.5f;

  BulletReturnFly(BulletScript& script, const BulletScriptParam& param, engine::Transform* target);

  void Update();

  engine::Transform* Target() const;

 private:
  // The bullet while this is its running return flight (and nothing else flies it), found
  // afresh through its handle: null once it is gone or being destroyed.
  BulletScript* Live() const;

  engine::Ref<BulletScript> _script;
  BulletScriptParam _param;
  engine::Ref<engine::Transform> _target;
  engine::Ref<engine::Transform> _transform;
  engine::Vector3 _startPosition{0.0f};
};

}  // namespace battle
