#pragma once
// A monster's movement: one small object of a kind (MonsterMoveToDir ...
// MonsterMoveSineToDir) that the monster's start operations make, that the monster steps
// once a frame (Update) until its stop time, and whose Stop it calls when the time is
// out. A kind never ends itself: it reports through the monster's onMoveEnd that it is
// blocked (false) or, the vertical kind only, has arrived (true), and runs on. The
// knock-back, MonsterMoveRepulsed, is one too, run beside the movement.
//
// Kinds raise the monster's events as the last thing they do in a step, and move it only
// through MonsterScript::MonsterCapsuleMove (or set its height directly).

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/Script.h"

namespace engine {
class Transform;
}

namespace battle {

class MonsterScript;

class IMonsterMove {
  SCRIPT_CLASS(IMonsterMove)

 public:
  virtual ~IMonsterMove() = default;
  // One step; called once a frame while the stop time is ahead.
  virtual void Update() = 0;
  // Called once when the stop time has passed.
  virtual void Stop() = 0;
  // Whether a knock-back may start while this movement runs.
  virtual bool CanBeRepulsed() = 0;
};

// What every kind holds: its monster and the monster's node, both read through handles
// so that a step after the monster is gone does nothing.
class MonsterMove : public IMonsterMove {
 protected:
  explicit MonsterMove(MonsterScript& script);

  engine::Ref<MonsterScript> _script;
  engine::Ref<engine::Transform> _transform;

  // The monster's node with its height set to y, x and z kept.
  static void SetHeight(engine::Transform& node, float y);
  // A turn tween of the node towards a world point over BattleConfig::MonsterLookAtTime.
  static void TurnTowards(engine::Transform& node, engine::Vector3 point);
};

}  // namespace battle
